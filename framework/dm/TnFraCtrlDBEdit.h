#pragma once
// An editor bound to a field of the form's dataset, with what the field's definition tells the client
// about editing it: the editor kind (Edit, Memo, ComboBox, CheckBox), the maximum length, the edit mask,
// the display format, upper-case typing and the value list of a combo.

#include "framework/dm/TnControle.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fw {

struct TnFieldDefinicao;

class TnFraCtrlDBEdit : public TnControle {
public:
    TnFraCtrlDBEdit(std::string nome, std::string campo, std::string_view tipoEditor = tipo_controle::Edit);

    // The editor a definition asks for: CheckBox for a check box or a boolean, ComboBox for a value
    // list, Memo for a memo, else Edit.
    static std::string_view TipoEditor(const TnFieldDefinicao& definicao);
    // Takes the editing settings (not caption, flags nor geometry) from the definition.
    void ConfigurarDeDefinicao(const TnFieldDefinicao& definicao);

    int Tamanho() const { return tamanho_; }
    const std::string& Mascara() const { return mascara_; }
    const std::string& Formato() const { return formato_; }
    // (caption, valor) in declared order.
    const std::vector<std::pair<std::string, std::string>>& Opcoes() const { return opcoes_; }
    bool MultiSelecao() const { return multi_; }

protected:
    void CompletarJson(nlohmann::json& json) const override;

private:
    int tamanho_ = 0;
    std::string mascara_;
    std::string formato_;
    bool maiusculas_ = false;
    std::vector<std::pair<std::string, std::string>> opcoes_;
    bool multi_ = false;
    // "ArquivoAbrir", "ArquivoSalvar", "Diretorio", "DiretorioAbrir"; empty for a plain editor.
    std::string seletor_;
};

} // namespace fw
