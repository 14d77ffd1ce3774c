// The complete annual trade survey (PAC): 308 fields, the computed position 117 = 046 + 050 - 055.

#include "core/surveys_cosif/LayoutPesquisaIBGE.h"

namespace vorn {
namespace {

// Has no state: Layout builds a new list at each call, and the values are joined to it later by
// RenderizarLinhaPesquisaIBGE.
class TVornPesquisaIBGEPACCompleto : public ICtbPesquisaIBGE {
public:
    std::string Nome() const override { return "PAC-Completo"; }
    std::vector<CampoPesquisaIBGE> Layout() const override {
        // Call order is line order, and the numbers must run on without gap or overlap. Colunas
        // takes the first and last position, the first column code and the width: (66, 69, 1, 5)
        // puts columns 001 to 004 at positions 66 to 69. Those columns are in the no-formula list
        // of type 1, so no value is read for them, but their positions must stay or the later
        // fields would shift.
        return MontagemLayoutPesquisaIBGE()
            .IdentificacaoComercio(false)
            .Colunas(66, 69, 1, 5)
            .Colunas(70, 73, 6, 5)
            .Colunas(74, 77, 11, 5)
            .Colunas(78, 81, 16, 5)
            .Codigos(82, {"021", "021A"}, 12)
            .Colunas(84, 91, 22, 12)
            .Colunas(92, 97, 31, 12)
            .Colunas(98, 99, 38, 12)
            .Colunas(100, 103, 41, 3)
            .Colunas(104, 106, 46, 12)
            .Colunas(107, 110, 50, 12)
            .Colunas(111, 114, 55, 12)
            .PosVazias(115, 116, 1)
            .PosCalculada(117, "046", "050", "055")
            .Colunas(118, 125, 61, 12)
            .Codigos(126, {"068A", "070", "070A"}, 12)
            .Colunas(129, 147, 71, 12)
            .Codigos(148, {"089B", "090"}, 12)
            // The main parts of column 090 that pass 30% of its total (item 091).
            .DescricoesValores(150, 50)
            .Colunas(156, 160, 92, 12)
            .Colunas(161, 164, 98, 12)
            .Colunas(165, 167, 103, 12)
            .PosVazias(168, 169, 12)
            .Codigos(170, {"106A", "107", "108", "110", "110A", "111", "111A", "112", "113"}, 12)
            .Colunas(179, 182, 248, 12)
            .Colunas(183, 188, 253, 12)
            .Colunas(189, 190, 260, 12)
            .Colunas(191, 197, 115, 3)
            .Codigos(198, {"121A1"}, 50)
            .Colunas(199, 225, 123, 5)
            .Colunas(226, 252, 151, 12)
            .Colunas(253, 279, 179, 5)
            .Colunas(280, 306, 207, 12)
            .PosResposta(307, "pPOS307", 2)
            .Fim();
    }
};

} // namespace

// The class is local to this file, so other code obtains it here, as an interface pointer the
// caller owns.
std::unique_ptr<ICtbPesquisaIBGE> CriarPesquisaIBGEPACCompleto() {
    return std::make_unique<TVornPesquisaIBGEPACCompleto>();
}

} // namespace vorn
