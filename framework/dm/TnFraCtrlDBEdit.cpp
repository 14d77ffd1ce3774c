/*
 * Turns a field definition into the settings the client needs to edit that field. TipoEditor picks
 * the control kind, which the constructor hands to the base, so it is chosen before the object
 * exists. ConfigurarDeDefinicao then copies the editing settings, and CompletarJson writes those
 * that are not empty, zero or false.
 */
#include "framework/dm/TnFraCtrlDBEdit.h"

#include "framework/data/TnFieldDefinicao.h"

namespace fw {

TnFraCtrlDBEdit::TnFraCtrlDBEdit(std::string nome, std::string campo, std::string_view tipoEditor)
    : TnControle(tipoEditor, std::move(nome)) {
    SetCampo(std::move(campo));
}

std::string_view TnFraCtrlDBEdit::TipoEditor(const TnFieldDefinicao& definicao) {
    // The tests run in order, so a Boolean field with a value list still gets a CheckBox, and a
    // memo with a value list a ComboBox.
    if (definicao.controle == TipoControle::CheckBox || definicao.tipo == TipoCampo::Boolean)
        return tipo_controle::CheckBox;
    if (!definicao.listaValores.empty()) return tipo_controle::ComboBox;
    if (definicao.tipo == TipoCampo::Memo) return tipo_controle::Memo;
    return tipo_controle::Edit;
}

namespace {

std::string NomeSeletor(TipoControle controle) {
    switch (controle) {
    case TipoControle::ArquivoAbrir:
        return "ArquivoAbrir";
    case TipoControle::ArquivoSalvar:
        return "ArquivoSalvar";
    case TipoControle::Diretorio:
        return "Diretorio";
    case TipoControle::DiretorioAbrir:
        return "DiretorioAbrir";
    case TipoControle::Padrao:
    case TipoControle::CheckBox:
        break;
    }
    // Empty for the kinds without a picker, so CompletarJson writes no "seletor".
    return {};
}

} // namespace

void TnFraCtrlDBEdit::ConfigurarDeDefinicao(const TnFieldDefinicao& definicao) {
    // The size of a non-text type is dropped; the 0 stored instead keeps it out of the JSON.
    tamanho_ = EhTipoTexto(definicao.tipo) ? definicao.tamanho : 0;
    mascara_ = definicao.editMask;
    formato_ = definicao.displayFormat;
    maiusculas_ = definicao.upperCase;
    opcoes_ = definicao.Valores();
    multi_ = definicao.checkList;
    seletor_ = NomeSeletor(definicao.controle);
}

void TnFraCtrlDBEdit::CompletarJson(nlohmann::json& json) const {
    if (tamanho_ > 0) json["tamanho"] = tamanho_;
    if (!mascara_.empty()) json["mascara"] = mascara_;
    if (!formato_.empty()) json["formato"] = formato_;
    if (maiusculas_) json["maiusculas"] = true;
    if (!opcoes_.empty()) {
        auto opcoes = nlohmann::json::array();
        for (const auto& [caption, valor] : opcoes_)
            opcoes.push_back({{"caption", caption}, {"valor", valor}});
        json["opcoes"] = std::move(opcoes);
    }
    if (multi_) json["multiSelecao"] = true;
    if (!seletor_.empty()) json["seletor"] = seletor_;
}

} // namespace fw
