// The complete annual industry survey (PIA): the record opens with TIPOREG, the tax-regime flag "1"/"2"
// sits at position 63 and the principal activity inside the survey block; the month and year of the
// registration event are written empty.

#include "core/surveys_cosif/LayoutPesquisaIBGE.h"

namespace vorn {
namespace {

// The complete form differs from the simplified one in more than length: its two blank DESATIVADO
// fields come before the responsible person, not after, and the month and year fields take no
// wizard answer. A change to one layout therefore cannot simply be copied to the other.
class TVornPesquisaIBGEPIACompleto : public ICtbPesquisaIBGE {
public:
    std::string Nome() const override { return "PIA-Completo"; }
    // The no-formula list of type 5 holds 099-104 and 106-187 but not 105. Column 105, at position
    // 169, is thus the only one between positions 163 and 250 that can bring a survey value; the
    // others keep their places without one.
    std::vector<CampoPesquisaIBGE> Layout() const override {
        // The three Id calls after position 158 carry no number but fill 159, 160 and 161, which
        // is why the next call says 162. Adding or removing one of them means renumbering
        // everything below. The constants at 152, 158 and 168 are positions of the line like any
        // other and count in the same way.
        return MontagemLayoutPesquisaIBGE()
            .Constante("TIPOREG", "0", 1, kNumeroPesquisaIBGE)
            .RaizCnpjSede()
            .Id("RAZAOSOCIAL", 55)
            .Id("ENDERECOVIRTUAL", 70)
            .EnderecoSede(15, true)
            .Vazio("DESATIVADO1", 1)
            .Vazio("DESATIVADO2", 1)
            .Responsavel()
            .EnderecoUnidadeColeta(true)
            .Resposta("SITUACAOCAD3112", "pSituacaoCadastral3112", 2)
            .Vazio("MESCORRSIT", 2)
            .Vazio("ANOCORRSIT", 4)
            .Resposta("MUDANCAESTRUTU", "pMudancasEstruturais", 2)
            .CnpjResposta("PRIMEIRO", "pCNPJPrimeiro")
            .CnpjResposta("SEGUNDO", "pCNPJSegundo")
            .CnpjResposta("TERCEIRO", "pCNPJTerceiro")
            .Colunas(54, 56, 1, 5)
            .Colunas(57, 59, 5, 5)
            .Colunas(60, 62, 9, 12)
            .RegimeTributario(63, "1", "2")
            .Colunas(64, 69, 14, 12)
            .Codigos(70, {"019A"}, 12)
            .Colunas(71, 73, 22, 3)
            .Colunas(74, 79, 26, 12)
            .Colunas(80, 85, 33, 12)
            .Colunas(86, 94, 40, 12)
            .Colunas(95, 96, 49, 3)
            .Codigos(97, {"051"}, 12)
            .Colunas(98, 102, 53, 12)
            .Colunas(103, 114, 59, 12)
            .Codigos(115, {"070A", "070B", "070C"}, 12)
            .Codigos(118, {"071"}, 60)
            .PosVazias(119, 120, 60)
            .PosVazias(121, 124, 12)
            .Codigos(125, {"072"}, 12)
            .Colunas(126, 128, 74, 12)
            .Codigos(129, {"076A"}, 12)
            .Colunas(130, 132, 77, 12)
            .Colunas(133, 136, 81, 12)
            .Codigos(137, {"086", "086A"}, 12)
            .Colunas(139, 141, 87, 12)
            .Codigos(142, {"091", "091A"}, 12)
            .Colunas(144, 146, 92, 12)
            .Codigos(147, {"210A", "210"}, 12)
            .Colunas(149, 151, 233, 12)
            .PosConstante(152, "0", 1)
            .PosVazias(153, 153, 1)
            .Codigos(154, {"237A", "237B", "237C", "237D"}, 1)
            .PosConstante(158, "1", 1)
            .Id("CODIGOCNAE", 4, kNumeroPesquisaIBGE)
            .Id("DIGVERIFCODIGOCNAE", 1, kNumeroPesquisaIBGE)
            .Id("DESCRATIVPRINCIPALEMPRESA", 100)
            .PosVazias(162, 162, 60)
            .Colunas(163, 164, 99, 60)
            .Colunas(165, 167, 101, 3)
            .PosConstante(168, "0", 1)
            .Codigos(169, {"105"}, 3)
            .Colunas(170, 183, 106, 5)
            .Colunas(184, 190, 120, 12)
            .Colunas(191, 208, 127, 5)
            .Colunas(209, 217, 145, 12)
            .Colunas(218, 225, 154, 5)
            .Colunas(226, 229, 162, 12)
            .Colunas(230, 235, 166, 5)
            .Colunas(236, 238, 172, 12)
            .Colunas(239, 246, 175, 5)
            .Colunas(247, 250, 183, 12)
            .PosResposta(251, "pPOS307", 2)
            .Fim();
    }
};

} // namespace

// The unnamed namespace keeps the class out of reach of other files, so this function is how they
// get one, already typed as the interface.
std::unique_ptr<ICtbPesquisaIBGE> CriarPesquisaIBGEPIACompleto() {
    return std::make_unique<TVornPesquisaIBGEPIACompleto>();
}

} // namespace vorn
