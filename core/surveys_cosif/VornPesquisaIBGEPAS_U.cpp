// The annual survey of services (PAS): 298 fields, a 70-field identification block of its own order whose
// service fields stay empty, and no computed position.

#include "core/surveys_cosif/LayoutPesquisaIBGE.h"

namespace vorn {
namespace {

// Needs no company data to be built or asked for its layout; establishment fields, column codes
// and wizard aliases are only named here and looked up when the line is rendered.
class TVornPesquisaIBGEPAS : public ICtbPesquisaIBGE {
public:
    // Goes into the file name, so a change here renames the output.
    std::string Nome() const override { return "PAS"; }
    // Positions 71-86, 101-104 and 189-296 hold columns from the no-formula list of type 3, for
    // which no survey value is read. They still have to be declared, since a field's place in the
    // line is its only identity once the names are gone.
    std::vector<CampoPesquisaIBGE> Layout() const override {
        // PRIMEIRO stands apart from SEGUNDO and TERCEIRO, with the service and activity fields
        // between them; grouping the three as the PIA forms do would break the order. Colunas
        // counts whole numbers only, so a suffixed code splits a run: 95-100 end at column 034,
        // Codigos puts 035A at 101, and 102 goes on with 036. Column numbers do not always rise
        // with the position either: 098 at 174 is followed by 212 at 175, and 100 comes only at
        // 189.
        return MontagemLayoutPesquisaIBGE()
            .RaizCnpjSede()
            .Id("RAZAOSOCIAL", 55)
            .Id("NOMEFANTASIA", 55)
            .EnderecoSede(15, true)
            .Id("EMAIL", 50)
            .EnderecoUnidadeColeta(true)
            .Responsavel()
            .Resposta("SITUACAOCAD3112", "pSituacaoCadastral3112", 2)
            .Resposta("MUDANCAESTRUTU", "pMudancasEstruturais", 2)
            .Resposta("MESCORRSIT", "pMesOcorSitCad", 2, kNumeroPesquisaIBGE)
            .Resposta("ANOCORRSIT", "pAnoOcorSitCad", 4, kNumeroPesquisaIBGE)
            .CnpjResposta("PRIMEIRO", "pCNPJPrimeiro")
            .Vazio("PRINCIPAISATIVIDADES04", 255)
            .Vazio("PERCENTUALRECEITA07", 3, kNumeroPesquisaIBGE)
            .Vazio("PRINCIPAISATIVIDADES05", 255)
            .Vazio("PERCENTUALRECEITA08", 3, kNumeroPesquisaIBGE)
            .Vazio("PRINCIPAISATIVIDADES06", 255)
            .Vazio("PERCENTUALRECEITA09", 3, kNumeroPesquisaIBGE)
            .Id("CODIGOCNAE", 4, kNumeroPesquisaIBGE)
            .Id("DIGVERIFCODIGOCNAE", 1, kNumeroPesquisaIBGE)
            .Resposta("FORMATRIB", "pFormaTributEmpresa", 1, kNumeroPesquisaIBGE)
            .Id("ENDERECOVIRTUAL", 70)
            .Constante("MUDANCAENDERECOATUALSEDE", "2", 1, kNumeroPesquisaIBGE)
            .Constante("MUDANCAENDERECOATUALCOLETA", "2", 1, kNumeroPesquisaIBGE)
            .Vazio("RAZAOANTERIOR", 55)
            .Vazio("ATIVIDANTEIOR", 66)
            .Vazio("RAZAODIFERENTE", 1)
            .Vazio("MOTIVOALTERACAO", 200)
            .CnpjResposta("SEGUNDO", "pCNPJSegundo")
            .CnpjResposta("TERCEIRO", "pCNPJTerceiro")
            .Vazio("MUDANCAATIVIDADE", 1, kNumeroPesquisaIBGE)
            .Vazio("DESDEQUANDO", 4, kNumeroPesquisaIBGE)
            .Vazio("DESCRATIVIDADEANTERIOR", 255)
            .Colunas(71, 74, 1, 6)
            .Colunas(75, 78, 6, 6)
            .Colunas(79, 82, 11, 6)
            .Colunas(83, 86, 16, 6)
            .Codigos(87, {"021", "021A"}, 12)
            .Colunas(89, 94, 22, 12)
            .Colunas(95, 100, 29, 12)
            .Codigos(101, {"035A"}, 12)
            .Colunas(102, 104, 36, 3)
            .Colunas(105, 113, 39, 12)
            .Codigos(114, {"047A", "049", "049A"}, 12)
            .Colunas(117, 121, 50, 12)
            .Codigos(122, {"054A", "056", "056A"}, 12)
            .Colunas(125, 142, 57, 12)
            .Codigos(143, {"074A", "074B", "075", "075B", "076"}, 12)
            // Description/value pairs, here from survey columns.
            .Codigos(148, {"076A1"}, 50)
            .Codigos(149, {"076B1"}, 12)
            .Codigos(150, {"076A2"}, 50)
            .Codigos(151, {"076B2"}, 12)
            .Codigos(152, {"076A3"}, 50)
            .Codigos(153, {"076B3"}, 12)
            .Colunas(154, 156, 78, 12)
            .Codigos(157, {"080A", "081"}, 12)
            .Colunas(159, 162, 83, 12)
            .Colunas(163, 165, 88, 12)
            .Codigos(166, {"090A"}, 12)
            .Colunas(167, 168, 91, 12)
            .Colunas(169, 171, 94, 12)
            .Codigos(172, {"096A"}, 12)
            .Colunas(173, 174, 97, 12)
            .Colunas(175, 176, 212, 12)
            .Colunas(177, 180, 227, 12)
            .Colunas(181, 186, 232, 12)
            .Colunas(187, 188, 239, 12)
            .Colunas(189, 215, 100, 6)
            .Colunas(216, 242, 128, 12)
            .Colunas(243, 269, 156, 12)
            .Colunas(270, 296, 184, 12)
            .PosResposta(297, "pPOS307", 2)
            .Fim();
    }
};

} // namespace

// Returns a new generator at each call, owned by the caller; nothing is shared between two of
// them.
std::unique_ptr<ICtbPesquisaIBGE> CriarPesquisaIBGEPAS() {
    return std::make_unique<TVornPesquisaIBGEPAS>();
}

} // namespace vorn
