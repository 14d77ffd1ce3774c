#pragma once
// The field rules of a maintenance screen at work on its dataset: all of them when the record changes
// (open, scroll, insert, edit, post, cancel), and the ones that read a field when that field changes.
// Rules change the fields' read-only, required and visible flags and their values; the screen and the web
// client read masks and styles from Estado.

#include "framework/data/TnClientDataSet.h"
#include "framework/data/TnFieldDefinicao.h"
#include "framework/rules/AplicadorRegras.h"
#include "framework/rules/ContextoRegra.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

class RegrasDataSet : private IAlvoRegras, private ContextoRegra {
public:
    explicit RegrasDataSet(TnClientDataSet& ds);
    RegrasDataSet(const RegrasDataSet&) = delete;
    RegrasDataSet& operator=(const RegrasDataSet&) = delete;

    // Compiles the rules of one field; ERegraInvalida names the field.
    void Definir(const std::string& campo, const RegrasCampo& regras);
    // Hooks the dataset's events and the OnChange of the fields the rules read, keeping the handlers
    // already there. Call once, after every Definir.
    void Ligar();
    bool Vazio() const { return aplicador_.Vazio(); }

    // Every rule now, e.g. after a screen changed something the rules read outside the dataset.
    void Reavaliar();
    // Off while a program writes the rows (an import): an enabled rule binds the editors a person types in,
    // so the fields it closed are opened and stay open. On again, the rules close them as they decide.
    void SetAplicarHabilitado(bool aplicar);
    // While suspended, neither the dataset's events nor field changes evaluate any rule: for a program
    // that writes rows whose values, requirements and flags the rules do not decide. Retomar lifts one
    // suspension and, when none is left, evaluates every rule once on the current record.
    void Suspender() { ++suspensoes_; }
    void Retomar();
    EstadoRegras Estado(std::string_view campo) const { return aplicador_.Estado(campo); }

private:
    void AplicarHabilitado(std::string_view nome, bool habilitado) override;
    void AplicarVisivel(std::string_view nome, bool visivel) override;
    void AplicarRequerido(std::string_view nome, bool requerido) override;
    void AplicarValor(std::string_view nome, const Variant& valor) override;
    void AplicarMascara(std::string_view, const std::string&) override {}
    void AplicarEstilo(std::string_view, const std::string&) override {}

    std::optional<Variant> ValorCampo(std::string_view nome) const override;
    std::string EstadoFormulario() const override;

    void CampoAlterado(TnField& campo, std::size_t observado);
    void GuardarVistos();

    void AoEvento(Evento evento);

    TnClientDataSet& ds_;
    AplicadorRegras aplicador_;
    bool aplicarHabilitado_ = true;
    int suspensoes_ = 0;
    // Field changes the rules were told of, to tell a pass that wrote no value.
    std::uint64_t alteracoes_ = 0;
    // Some rule reads a calculated field, whose writes tell nobody.
    bool leCalculado_ = false;
    // Every rule ran on the new row at its AfterInsert and nothing they read changed since.
    bool novaLinhaAvaliada_ = false;
    // The fields some rule reads and, for each, the value the rules that read it last saw (none while not
    // known): a field written with that value again changes nothing they decided.
    std::vector<TnField*> observados_;
    std::vector<std::optional<Variant>> vistos_;
};

// "dsInsert", "dsEdit" or "dsBrowse" (also for a closed dataset).
std::string NomeEstadoDataSet(EstadoDataSet estado);

} // namespace fw
