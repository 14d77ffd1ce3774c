#pragma once
// The survey generators: one per survey type, each declaring its line as data (fields in line order, each
// with its width, kind and source) and filling it from the company's first establishment, the survey values
// and the wizard's answers. ICtbPesquisaIBGEFactory::Criar gives the generator of a survey type.

#include "framework/base/Decimal.h"

#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fw {
class Conexao;
class IWizardControl;
} // namespace fw

namespace vorn {

// Where a field of the survey line takes its value.
enum class FonteCampoPesquisaIBGE {
    Vazio,          // never filled (the closing field, the blank positions)
    Identificacao,  // a named identification field (RAIZCNPJSEDE, MUNICIPIOSEDE ...), from the establishment
    Coluna,         // the survey value of a column code
    Resposta,       // a wizard answer, by its alias
    Constante,      // a fixed text
    Calculado,      // A + B - C of three column codes; a code without a value counts as 0
    RespostaTrecho, // the digits of a wizard answer (a tax id), characters chaves[1] to chaves[2]
    RespostaIgual   // chaves[2] when the wizard answer chaves[0] is chaves[1], else chaves[3]
};

struct CampoPesquisaIBGE {
    std::string nome;
    int largura = 0;
    bool numero = false;
    FonteCampoPesquisaIBGE fonte = FonteCampoPesquisaIBGE::Vazio;
    // The identification name, column code, alias or constant; for Calculado the three codes.
    std::array<std::string, 4> chaves;
};

// The wizard answer a field reads (its alias), or nothing for the other sources.
const std::string* AliasRespostaPesquisaIBGE(const CampoPesquisaIBGE& campo);

// What a line is filled from.
struct DadosLinhaPesquisaIBGE {
    // Identification fields by name, already as text.
    std::map<std::string, std::string, std::less<>> identificacao;
    // Survey values by column code: the adjusted value when there is one, else the formula value.
    std::map<std::string, fw::Decimal, std::less<>> valores;
    // Wizard answers by alias (as typed).
    std::map<std::string, std::string, std::less<>> respostas;
};

class ICtbPesquisaIBGE {
public:
    virtual ~ICtbPesquisaIBGE() = default;
    // The survey's name in the file name ("PAC-Completo" ...).
    virtual std::string Nome() const = 0;
    // The line's fields in order, ending with "Fim".
    virtual std::vector<CampoPesquisaIBGE> Layout() const = 0;
};

class ICtbPesquisaIBGEFactory {
public:
    // Raises ENError "Tipo não implementado." for a type outside 1-6.
    static std::unique_ptr<ICtbPesquisaIBGE> Criar(int tipoPesquisa);
};

// The line: fields separated by ";", survey values truncated to whole units (a leading "-" when negative)
// and never cut, texts cut at their width (0: no limit) and never padded. In every field NUL characters are
// dropped, a ";" becomes "," and a line break a blank, so that no value can shift the fields after it.
std::string RenderizarLinhaPesquisaIBGE(const std::vector<CampoPesquisaIBGE>& layout,
                                        const DadosLinhaPesquisaIBGE& dados);

// The identification block of the company (its establishment with the lowest code), its survey values
// without the columns that take no formula for its type, and the warnings met (a missing responsible
// accountant leaves its six fields empty). Raises ENError when the company has no establishment.
struct LeituraPesquisaIBGE {
    DadosLinhaPesquisaIBGE dados;
    std::vector<std::string> avisos;
};
LeituraPesquisaIBGE LerDadosPesquisaIBGE(fw::Conexao& con, int empresa, int tipoPesquisa);

} // namespace vorn
