/*
 * Connects a rule evaluator to a dataset, acting both as the target the rules write to and as the
 * context they read from. Ligar wraps the dataset and field handlers; record events then lead to
 * Reavaliar, which runs every rule, and field changes lead to CampoAlterado, which runs the rules
 * for that field. Both paths share vistos_, the values last seen, to skip writes that change
 * nothing, and suspensoes_, which holds evaluation back. Definir has to come before Ligar, because
 * only fields the rules already observe get a change handler.
 */
#include "framework/dm/RegrasDataSet.h"

#include <algorithm>
#include <utility>

namespace fw {

std::string NomeEstadoDataSet(EstadoDataSet estado) {
    switch (estado) {
    case EstadoDataSet::Insert:
        return "dsInsert";
    case EstadoDataSet::Edit:
        return "dsEdit";
    default:
        return "dsBrowse";
    }
}

RegrasDataSet::RegrasDataSet(TnClientDataSet& ds) : ds_(ds) {}

void RegrasDataSet::Definir(const std::string& campo, const RegrasCampo& regras) {
    aplicador_.Definir(campo, regras);
}

void RegrasDataSet::Ligar() {
    for (const auto evento : {Evento::AfterOpen, Evento::AfterScroll, Evento::AfterInsert, Evento::AfterEdit,
                              Evento::AfterPost, Evento::AfterCancel}) {
        // Setting nullptr first takes the old handler out, so the new one can own it and run it
        // before the rules.
        auto anterior = ds_.SetEvento(evento, nullptr);
        ds_.SetEvento(evento, [this, evento, anterior = std::move(anterior)](TnClientDataSet& d) {
            if (anterior) anterior(d);
            AoEvento(evento);
        });
    }
    for (TnField& campo : ds_.Fields()) {
        // Fields no rule reads keep their handler untouched and cost nothing on change.
        if (!aplicador_.Observa(campo.Nome())) continue;
        if (campo.Calculado()) leCalculado_ = true;
        // The handler keeps this index, which is the field's place in both observados_ and
        // vistos_; the two vectors must grow together.
        const auto observado = observados_.size();
        observados_.push_back(&campo);
        vistos_.emplace_back();
        auto anterior = campo.SetOnChange(nullptr);
        campo.SetOnChange([this, observado, anterior = std::move(anterior)](TnField& f) {
            if (anterior) anterior(f);
            CampoAlterado(f, observado);
        });
    }
}

// A new row fires AfterInsert and then AfterScroll on the same row: the second pass would read what the
// first read, unless a field the rules read changed in between.
void RegrasDataSet::AoEvento(Evento evento) {
    const bool repetida =
        evento == Evento::AfterScroll && novaLinhaAvaliada_ && ds_.State() == EstadoDataSet::Insert;
    novaLinhaAvaliada_ = false;
    if (repetida) return;
    // If the count moves during the pass, a rule wrote to an observed field, so the AfterScroll
    // that follows must evaluate again.
    const auto antes = alteracoes_;
    Reavaliar();
    novaLinhaAvaliada_ = evento == Evento::AfterInsert && suspensoes_ == 0 && !leCalculado_ &&
                         alteracoes_ == antes && ds_.State() == EstadoDataSet::Insert;
}

void RegrasDataSet::Reavaliar() {
    if (suspensoes_ > 0 || ds_.State() == EstadoDataSet::Inactive) {
        // What was seen no longer reflects an evaluation. Forgetting it makes the next write run
        // the rules even when it repeats the old value.
        std::fill(vistos_.begin(), vistos_.end(), std::nullopt);
        return;
    }
    aplicador_.AvaliarTodas(*this, *this);
    GuardarVistos();
}

void RegrasDataSet::GuardarVistos() {
    // An insert into an empty dataset still has a row to read, hence the editing test. With no row
    // the empty Variant is kept, the same value ValorCampo gives the rules.
    const bool semLinha = !ds_.EmEdicao() && ds_.IsEmpty();
    for (std::size_t i = 0; i < observados_.size(); ++i)
        vistos_[i] = semLinha ? Variant() : observados_[i]->Value();
}

void RegrasDataSet::Retomar() {
    // Suspensions nest: after two Suspender calls the first Retomar only lowers the count to 1,
    // and the second evaluates. An extra Retomar at 0 does nothing.
    if (suspensoes_ == 0 || --suspensoes_ > 0) return;
    Reavaliar();
}

void RegrasDataSet::CampoAlterado(TnField& campo, std::size_t observado) {
    ++alteracoes_;
    // Cleared before the early returns below, so even a change made while suspended, or one that
    // repeats a value, makes the next AfterScroll evaluate.
    novaLinhaAvaliada_ = false;
    auto& visto = vistos_[observado];
    if (suspensoes_ > 0) {
        visto.reset();
        return;
    }
    auto valor = campo.Value();
    if (visto && MesmoValorExato(*visto, valor)) return;
    // Stored before the rules run: if one of them writes this same value back to the field, the
    // nested call stops at the comparison above.
    visto = std::move(valor);
    aplicador_.CampoAlterado(campo.Nome(), *this, *this);
}

void RegrasDataSet::SetAplicarHabilitado(bool aplicar) {
    if (aplicar == aplicarHabilitado_) return;
    aplicarHabilitado_ = aplicar;
    for (TnField& campo : ds_.Fields())
        if (const auto habilitado = aplicador_.Estado(campo.Nome()).habilitado)
            campo.SetReadOnly(aplicar && !*habilitado);
}

void RegrasDataSet::AplicarHabilitado(std::string_view nome, bool habilitado) {
    ds_.FieldByName(nome).SetReadOnly(aplicarHabilitado_ && !habilitado);
}

void RegrasDataSet::AplicarVisivel(std::string_view nome, bool visivel) {
    ds_.FieldByName(nome).SetVisible(visivel);
}

void RegrasDataSet::AplicarRequerido(std::string_view nome, bool requerido) {
    ds_.FieldByName(nome).SetRequired(requerido);
}

void RegrasDataSet::AplicarValor(std::string_view nome, const Variant& valor) {
    // Values follow the rules only while the record is being edited; browsing shows what was saved.
    if (!ds_.EmEdicao()) return;
    // A field the rules disabled still takes the value its rules decide.
    GravarAutomatico(ds_.FieldByName(nome), valor);
}

std::optional<Variant> RegrasDataSet::ValorCampo(std::string_view nome) const {
    const TnField* campo = ds_.FindField(nome);
    // An unknown name gives nullopt, which keeps it distinct from a known field without a value.
    if (!campo) return std::nullopt;
    // Editing is tested first so that the values of a row being inserted into an empty dataset are
    // still read.
    if (!ds_.EmEdicao() && (ds_.State() == EstadoDataSet::Inactive || ds_.IsEmpty())) return Variant{};
    return campo->Value();
}

std::string RegrasDataSet::EstadoFormulario() const {
    return NomeEstadoDataSet(ds_.State());
}

} // namespace fw
