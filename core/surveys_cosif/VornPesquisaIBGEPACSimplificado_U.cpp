// The simplified annual trade survey (PAC): 148 fields, the trade class in the identification block and the
// computed position 87 = 023 + 024 - 025.

#include "core/surveys_cosif/LayoutPesquisaIBGE.h"

namespace vorn {
namespace {

class TVornPesquisaIBGEPACSimplificado : public ICtbPesquisaIBGE {
public:
    std::string Nome() const override { return "PAC-Simplificado"; }
    std::vector<CampoPesquisaIBGE> Layout() const override {
        return MontagemLayoutPesquisaIBGE()
            .IdentificacaoComercio(true)
            .Colunas(67, 69, 1, 5)
            .Colunas(70, 72, 5, 5)
            .Colunas(73, 75, 9, 5)
            .Colunas(76, 78, 13, 5)
            .Codigos(79, {"017", "017A", "018", "019", "021"}, 12)
            .Colunas(84, 86, 23, 12)
            .PosCalculada(87, "023", "024", "025")
            .Colunas(88, 93, 26, 12)
            .Codigos(94, {"031A"}, 12)
            .Colunas(95, 100, 33, 12)
            .Codigos(101, {"038B", "038C", "038D", "039"}, 12)
            // The main parts of column 039 that pass 30% of its total (item 040), with the complete form's
            // answers.
            .DescricoesValores(105, 50)
            .Codigos(111, {"040A", "040B", "040C"}, 12)
            .Colunas(114, 120, 41, 3)
            .PosVazias(121, 121, 50)
            .PosVazias(122, 126, 2)
            .Colunas(127, 131, 54, 5)
            .Colunas(132, 136, 60, 12)
            .Colunas(137, 141, 66, 5)
            .Colunas(142, 146, 72, 12)
            .PosResposta(147, "pPOS307", 2)
            .Fim();
    }
};

} // namespace

std::unique_ptr<ICtbPesquisaIBGE> CriarPesquisaIBGEPACSimplificado() {
    return std::make_unique<TVornPesquisaIBGEPACSimplificado>();
}

} // namespace vorn
