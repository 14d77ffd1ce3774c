/*
 * Reads, checks, writes and formats the value of one dataset field. The field holds its
 * definition, settings and handlers but no row value: each read or write passes itself to the
 * owning dataset, which finds the value. Text entered goes through a check before it reaches the
 * handler or the dataset, while text shown comes from a handler or from the field's own format. A
 * temporary lifting of the read-only flag serves values the program fills in itself.
 */
#include "framework/data/TnField.h"

#include "framework/base/Formato.h"
#include "framework/base/Texto.h"
#include "framework/data/ConversaoCampo.h"
#include "framework/data/TnClientDataSet.h"

namespace fw {

TnField::TnField(TnClientDataSet& ds, std::string nome, TipoCampo tipo, int tamanho, int escala,
                 bool calculado)
    : ds_(&ds), nome_(std::move(nome)), tipo_(tipo), tamanho_(tamanho), escala_(escala),
      calculado_(calculado) {}

Variant TnField::Value() const {
    return ds_->ValorCampo(*this);
}

const Variant* TnField::ValorEditado() const {
    // A calculated field is never asked of the edit buffer: the nullptr sends the caller to
    // Value().
    return calculado_ ? nullptr : ds_->ValorEditado(*this);
}

void TnField::SetValue(const Variant& v) {
    ds_->EscreverCampo(*this, v);
}

void TnField::SetValorInformado(const Variant& v) {
    // The check raises before SetValue runs, so a refused value changes nothing in the row.
    ConferirValorInformado(v, tipo_, escala_, nome_, DisplayLabel());
    SetValue(v);
}

Variant TnField::OldValue() const {
    return ds_->ValorAntigo(*this);
}

bool TnField::LinhaNaturezaCredito() const {
    if (campoNatureza_.empty()) return false;
    const auto* natureza = DataSet().FindField(campoNatureza_);
    if (!natureza) return false;
    // A number counts as credit at exactly -1, a text only as C or c after trimming; the text "-1"
    // does not.
    const auto valor = natureza->Value();
    const auto texto = Trim(valor.AsString());
    return texto == "C" || texto == "c" || (valor.IsNumero() && valor.AsInt64() == -1);
}

std::string TnField::DisplayFormatDaLinha() const {
    // With "#,##0.00D;#,##0.00C", a credit row gets "#,##0.00C;#,##0.00D", so a positive amount
    // ends in C.
    if (displayFormat_.empty() || !LinhaNaturezaCredito()) return displayFormat_;
    return InverterSecoesFormato(displayFormat_);
}

std::string TnField::TextoPadrao(bool exibicao) const {
    Variant v = Value();
    if (v.IsNull()) return {};
    const bool formatar = exibicao && !displayFormat_.empty();
    switch (tipo_) {
    case TipoCampo::Float:
        return FormatFloat(formatar ? DisplayFormatDaLinha() : std::string(), v.AsDouble());
    case TipoCampo::Currency:
    case TipoCampo::BCD:
    case TipoCampo::FMTBcd:
        return formatar ? FormatFloat(DisplayFormatDaLinha(), v.AsDecimal())
                        : v.AsDecimal().ToStringBR(-1, false);
    case TipoCampo::Smallint:
    case TipoCampo::Integer:
    case TipoCampo::Largeint:
        return formatar ? FormatFloat(DisplayFormatDaLinha(), Decimal(static_cast<long long>(v.AsInt64())))
                        : v.AsString();
    case TipoCampo::Date:
        return formatar ? FormatDateTime(displayFormat_, v.AsData()) : v.AsData().ToString();
    case TipoCampo::DateTime:
        return formatar ? FormatDateTime(displayFormat_, v.AsDataHora()) : v.AsDataHora().ToString();
    case TipoCampo::Boolean:
        return TnDicSimNaoHelper::ParaTexto(v.AsBool());
    default:
        return v.AsString();
    }
}

std::string TnField::Text() const {
    // A handler replaces the default text entirely: it starts from an empty string, and what it
    // leaves there is the result.
    if (!onGetText_) return TextoPadrao(false);
    std::string texto;
    onGetText_(*this, texto, false);
    return texto;
}

std::string TnField::DisplayText() const {
    if (!onGetText_) return TextoPadrao(true);
    std::string texto;
    onGetText_(*this, texto, true);
    return texto;
}

void TnField::SetText(const std::string& texto) {
    // Typed text is never rounded into a number: the same rule as the browser's number editor.
    ConferirValorInformado(Variant(texto), tipo_, escala_, nome_, DisplayLabel());
    // With a handler set nothing is stored here; the row changes only if the handler writes it.
    if (onSetText_)
        onSetText_(*this, texto);
    else
        SetValue(Variant(texto));
}

void GravarAutomatico(TnField& campo, const Variant& valor) {
    // The previous state is put back, not simply true, so a field that was writable stays
    // writable. Handlers run by SetValue see the flag lifted.
    const bool somenteLeitura = campo.ReadOnly();
    campo.SetReadOnly(false);
    try {
        campo.SetValue(valor);
    } catch (...) {
        campo.SetReadOnly(somenteLeitura);
        throw;
    }
    campo.SetReadOnly(somenteLeitura);
}

} // namespace fw
