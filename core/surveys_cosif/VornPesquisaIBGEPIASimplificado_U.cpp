// The simplified annual industry survey (PIA): no record-type field, the tax-regime flag "1"/"2" at
// position 62 and the principal activity at positions 114-116.

#include "core/surveys_cosif/LayoutPesquisaIBGE.h"

namespace vorn {
namespace {

// Type 6 has no column without a formula, so unlike in the other forms no column of this layout is
// held back when the survey values are read.
class TVornPesquisaIBGEPIASimplificado : public ICtbPesquisaIBGE {
public:
    std::string Nome() const override { return "PIA-Simplificado"; }
    std::vector<CampoPesquisaIBGE> Layout() const override {
        // IdDe takes the field's name and the identification key separately, so that 114 to 116
        // are named by position while their values still come from CODIGOCNAE, DIGVERIFCODIGOCNAE
        // and DESCRATIVPRINCIPALEMPRESA. The alias pPOS307 is the same in all six forms and is no
        // position here: the answer lands at 123, and renaming the alias to match would lose it.
        return MontagemLayoutPesquisaIBGE()
            .RaizCnpjSede()
            .Id("RAZAOSOCIAL", 55)
            .Id("ENDERECOVIRTUAL", 70)
            .EnderecoSede(15, true)
            .Responsavel()
            .Vazio("VAREXCLUIDA01", 1)
            .Vazio("VAREXCLUIDA02", 1)
            .EnderecoUnidadeColeta(true)
            .Resposta("SITUACAOCAD3112", "pSituacaoCadastral3112", 2)
            .Resposta("MESCORRSIT", "pMesOcorSitCad", 2, kNumeroPesquisaIBGE)
            .Resposta("ANOCORRSIT", "pAnoOcorSitCad", 4, kNumeroPesquisaIBGE)
            .Resposta("MUDANCAESTRUTU", "pMudancasEstruturais", 2)
            .CnpjResposta("PRIMEIRO", "pCNPJPrimeiro")
            .CnpjResposta("SEGUNDO", "pCNPJSegundo")
            .CnpjResposta("TERCEIRO", "pCNPJTerceiro")
            .Colunas(53, 55, 1, 5)
            .Colunas(56, 58, 5, 5)
            .Colunas(59, 61, 9, 12)
            .RegimeTributario(62, "1", "2")
            .Colunas(63, 65, 14, 12)
            .Codigos(66, {"016A"}, 12)
            .Colunas(67, 69, 18, 12)
            .Colunas(70, 74, 24, 12)
            .Colunas(75, 89, 30, 12)
            .Codigos(90, {"044A", "044B", "045"}, 12)
            .DescricoesValores(93, 60)
            .Codigos(99, {"046"}, 12)
            .Colunas(100, 102, 48, 12)
            .Colunas(103, 107, 85, 12)
            .PosConstante(108, "0", 1)
            .PosVazias(109, 113, 1)
            .IdDe(PosicaoPesquisaIBGE(114), "CODIGOCNAE", 4)
            .IdDe(PosicaoPesquisaIBGE(115), "DIGVERIFCODIGOCNAE", 1)
            .IdDe(PosicaoPesquisaIBGE(116), "DESCRATIVPRINCIPALEMPRESA", 200)
            .PosVazias(117, 119, 60)
            .PosVazias(120, 122, 3)
            .PosResposta(123, "pPOS307", 2)
            .Fim();
    }
};

} // namespace

// Each call makes a separate generator, and the caller owns it.
std::unique_ptr<ICtbPesquisaIBGE> CriarPesquisaIBGEPIASimplificado() {
    return std::make_unique<TVornPesquisaIBGEPIASimplificado>();
}

} // namespace vorn
