#include "framework/dm/RotinasForm.h"

#include "framework/base/Formato.h"
#include "framework/base/Texto.h"

namespace fw {

std::string FormatarNomeDataCadastro(std::string_view nomeUsuario, const DataHora& dataHora) {
    const auto nome = Trim(nomeUsuario);
    if (nome.empty() && dataHora.IsNull()) return {};
    std::string texto = "Cadastrado";
    if (!nome.empty()) texto += " por " + nome;
    if (!dataHora.IsNull()) texto += " em " + FormatDateTime("dd/mm/yyyy hh:nn", dataHora);
    return texto;
}

} // namespace fw
