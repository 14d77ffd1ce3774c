#pragma once
// One field of a TnClientDataSet: its definition, display settings and events, and the value of the
// dataset's current row (or of the row being edited).

#include "framework/base/Variant.h"
#include "framework/db/TipoCampo.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

namespace fw {

class TnClientDataSet;

class TnField {
public:
    using EventoCampo = std::function<void(TnField&)>;
    // The text a screen typed; the handler decides what to store.
    using EventoSetText = std::function<void(TnField&, const std::string& texto)>;
    // Fills `texto`; `exibicao` is true for DisplayText and false for Text (the editing text).
    using EventoGetText = std::function<void(const TnField&, std::string& texto, bool exibicao)>;

    TnField(const TnField&) = delete;
    TnField& operator=(const TnField&) = delete;

    const std::string& Nome() const { return nome_; }
    TipoCampo Tipo() const { return tipo_; }
    int Tamanho() const { return tamanho_; }
    // Decimal places of a decimal field; -1 when each value keeps its own.
    int Escala() const { return escala_; }
    // Filled by OnCalcFields, never stored nor sent in the change log.
    bool Calculado() const { return calculado_; }
    TnClientDataSet& DataSet() const { return *ds_; }

    bool Required() const { return required_; }
    void SetRequired(bool v) { required_ = v; }
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool v) { readOnly_ = v; }
    bool Visible() const { return visible_; }
    void SetVisible(bool v) { visible_ = v; }
    // The name when no label was set.
    const std::string& DisplayLabel() const { return displayLabel_.empty() ? nome_ : displayLabel_; }
    void SetDisplayLabel(std::string v) { displayLabel_ = std::move(v); }
    // A FormatFloat pattern for numbers, a FormatDateTime one for dates; used by DisplayText.
    const std::string& DisplayFormat() const { return displayFormat_; }
    void SetDisplayFormat(std::string v) { displayFormat_ = std::move(v); }
    // The field of the same row that tells the row's nature (1 or "D" debit, -1 or "C" credit): a
    // credit row shows the display format with its positive and negative sections swapped, so one natured
    // format ("#,##0.00D;#,##0.00C") serves rows of both natures. Empty: the format as it is.
    const std::string& CampoNatureza() const { return campoNatureza_; }
    void SetCampoNatureza(std::string v) { campoNatureza_ = std::move(v); }
    // Whether the current row's nature field says credit; false without one.
    bool LinhaNaturezaCredito() const;
    // The display format for the current row, its nature applied.
    std::string DisplayFormatDaLinha() const;
    // Applied to a new row by Append/Insert when it is a literal: 'text', a number, True or False.
    const std::string& DefaultExpression() const { return defaultExpression_; }
    void SetDefaultExpression(std::string v) { defaultExpression_ = std::move(v); }

    Variant Value() const;
    // The value the row being edited holds for the field, read in place: nullptr when the edit has not
    // written it (or no row is being edited), where Value() tells.
    const Variant* ValorEditado() const;
    // Converts to the field's type (see ConverterParaCampo), runs OnValidate (which sees the new value and
    // may raise to refuse it), stores it and runs OnChange. Raises ENError outside Edit/Insert and EnField on
    // a ReadOnly field.
    void SetValue(const Variant& v);
    // A value a client or a file gave, not one the program computed: refused (EnField) when it is of the
    // wrong kind for the field or has more decimal places than the field holds (ConferirValorInformado),
    // instead of being converted or rounded; then as SetValue.
    void SetValorInformado(const Variant& v);
    void Clear() { SetValue(Variant()); }
    bool IsNull() const { return Value().IsNull(); }

    std::string AsString() const { return Value().AsString(); }
    int AsInteger() const { return Value().AsInt(); }
    std::int64_t AsInt64() const { return Value().AsInt64(); }
    Decimal AsDecimal() const { return Value().AsDecimal(); }
    double AsFloat() const { return Value().AsDouble(); }
    Data AsData() const { return Value().AsData(); }
    DataHora AsDataHora() const { return Value().AsDataHora(); }
    bool AsBool() const { return Value().AsBool(); }

    // The value as loaded or last merged (Null for a row not yet applied).
    Variant OldValue() const;
    // The value including an edit not yet posted.
    Variant NewValue() const { return Value(); }

    // Editing text (decimal comma, dd/mm/yyyy, Sim/Não) and display text (DisplayFormat applied); both go
    // through OnGetText when set. SetText refuses a number with more places than
    // the field holds (as SetValorInformado), then goes through OnSetText when set, else stores the text.
    std::string Text() const;
    std::string DisplayText() const;
    void SetText(const std::string& texto);

    // Each setter returns the previous handler so that a screen can chain it.
    EventoCampo SetOnChange(EventoCampo fn) { return std::exchange(onChange_, std::move(fn)); }
    EventoCampo SetOnValidate(EventoCampo fn) { return std::exchange(onValidate_, std::move(fn)); }
    EventoSetText SetOnSetText(EventoSetText fn) { return std::exchange(onSetText_, std::move(fn)); }
    EventoGetText SetOnGetText(EventoGetText fn) { return std::exchange(onGetText_, std::move(fn)); }
    // Whether Text() and DisplayText() come from an OnGetText handler rather than the field's own format.
    bool TemTextoProprio() const { return static_cast<bool>(onGetText_); }

private:
    friend class TnClientDataSet;
    TnField(TnClientDataSet& ds, std::string nome, TipoCampo tipo, int tamanho, int escala, bool calculado);
    std::string TextoPadrao(bool exibicao) const;

    TnClientDataSet* ds_;
    std::string nome_;
    TipoCampo tipo_;
    int tamanho_;
    int escala_;
    bool calculado_;
    bool required_ = false;
    bool readOnly_ = false;
    bool visible_ = true;
    bool dinamico_ = false;  // created from a query's columns; dropped on Close
    std::size_t coluna_ = 0; // storage column, or slot among the calculated fields
    std::string displayLabel_;
    std::string displayFormat_;
    std::string campoNatureza_;
    std::string defaultExpression_;
    EventoCampo onChange_;
    EventoCampo onValidate_;
    EventoSetText onSetText_;
    EventoGetText onGetText_;
};

// Values the program fills itself (defaults, keys, links, rules) go in even where the user may not type:
// the read-only flag is lifted for the write and put back, also when the write fails.
void GravarAutomatico(TnField& campo, const Variant& valor);

} // namespace fw
