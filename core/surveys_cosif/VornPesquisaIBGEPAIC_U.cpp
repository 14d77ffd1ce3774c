// The annual survey of the construction industry (PAIC): the record opens with IDENTIFICACAO, carries the
// consortium fields (left empty) and the tax-regime flag "1"/"0" at position 70; the linked tax ids and the
// month and year of the registration event are not written.

#include "core/surveys_cosif/LayoutPesquisaIBGE.h"

namespace vorn {
namespace {

// Only describes the line. The fields up to PERCENTUALEXECUTADOCONSORCIO go by name; from 53 on
// they go by position.
class TVornPesquisaIBGEPAIC : public ICtbPesquisaIBGE {
public:
    std::string Nome() const override { return "PAIC"; }
    // Columns 001-003, 005-007, 009-019, 211-318 and 321-322 are in the no-formula list of type 4,
    // so the values read for the company leave them out. Their positions are laid out all the
    // same, because dropping one would move the fields after it.
    std::vector<CampoPesquisaIBGE> Layout() const override {
        // Codigos places its codes one after another from the given position, in the order
        // written: {"089A", "089"} at 145 puts 089A at 145 and 089 at 146, and sorting the codes
        // would swap two values. DescricoesValores(118, 100) takes six positions, 118 to 123,
        // which is why the next call starts at 124. A code added to any list means renumbering the
        // calls after it.
        return MontagemLayoutPesquisaIBGE()
            .Constante("IDENTIFICACAO", "0", 1, kNumeroPesquisaIBGE)
            .RaizCnpjSede()
            .Id("RAZAOSOCIAL", 55)
            .EnderecoSede(28, false)
            .Id("CODIGOCNAE", 4, kNumeroPesquisaIBGE)
            .Id("DIGVERIFCODIGOCNAE", 1, kNumeroPesquisaIBGE)
            .Id("ENDERECOVIRTUAL", 70)
            .EnderecoUnidadeColeta(false)
            .Constante("MUDANCAENDERECOATUALCOLETA", "2", 1, kNumeroPesquisaIBGE)
            .Constante("MUDANCAENDERECOATUALSEDE", "2", 1, kNumeroPesquisaIBGE)
            .Resposta("SITUACAOCADASTRAL", "pSituacaoCadastral3112", 2)
            .Vazio("DATAOCORRENCIAMES", 2, kNumeroPesquisaIBGE)
            .Vazio("DATAOCORRENCIAANO", 4, kNumeroPesquisaIBGE)
            .Resposta("MUDANCASESTRUTURAIS", "pMudancasEstruturais", 2)
            .Vazio("CNPJLIGACAO1EMPRESA", 14)
            .Vazio("CNPJLIGACAO2EMPRESA", 14)
            .Vazio("CNPJLIGACAO3EMPRESA", 14)
            .Constante("PARTICIPOUCONSORCIO", "00", 2)
            .Vazio("SIGLAUF", 2)
            .Responsavel()
            .Vazio("CNPJCONSORCIO", 14)
            .Vazio("FIRMARAZAOCONSORCIO", 55)
            .Vazio("PERCENTUALEXECUTADOCONSORCIO", 3, kNumeroPesquisaIBGE)
            .Colunas(53, 55, 1, 5)
            .Colunas(56, 58, 5, 12)
            .Colunas(59, 69, 9, 5)
            .RegimeTributario(70, "1", "0")
            .Codigos(71, {"022", "022A"}, 12)
            .Colunas(73, 79, 23, 12)
            .Codigos(80, {"029A"}, 12)
            .Colunas(81, 86, 31, 12)
            .Colunas(87, 94, 38, 12)
            .Colunas(95, 99, 47, 12)
            .Codigos(100, {"052A", "052B", "052C", "052D"}, 12)
            .Colunas(104, 113, 53, 12)
            .Codigos(114, {"062A", "063", "063A", "064"}, 12)
            .DescricoesValores(118, 100)
            .Codigos(124, {"066"}, 12)
            .Colunas(125, 127, 68, 12)
            .Codigos(128, {"070A"}, 12)
            .Colunas(129, 131, 71, 12)
            .Colunas(132, 134, 75, 12)
            .Codigos(135, {"079", "079A"}, 12)
            .Colunas(137, 139, 80, 12)
            .Codigos(140, {"084", "084A"}, 12)
            .Colunas(142, 144, 85, 12)
            .Codigos(145, {"089A", "089"}, 12)
            .Colunas(147, 148, 321, 5)
            .Colunas(149, 153, 92, 12)
            .Colunas(154, 155, 98, 12)
            .Colunas(156, 263, 211, 107)
            .PosResposta(264, "pPOS307", 2)
            .Fim();
    }
};

} // namespace

// The class name is not visible outside this file; callers hold the generator through
// ICtbPesquisaIBGE, whose virtual destructor lets the unique_ptr delete it correctly.
std::unique_ptr<ICtbPesquisaIBGE> CriarPesquisaIBGEPAIC() {
    return std::make_unique<TVornPesquisaIBGEPAIC>();
}

} // namespace vorn
