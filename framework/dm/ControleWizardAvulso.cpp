/*
 * Holds a wizard step's parameters and datasets in memory under folded names, and carries the
 * parameters, but not the datasets, between runs through the request store. Gravar and Regravar
 * turn the parameter map into a two-column dataset, and Ler rebuilds the map by passing its rows
 * through SetParametro. The number Gravar returns is what a later Regravar or Ler needs.
 */
#include "framework/dm/ControleWizardAvulso.h"

#include "framework/data/TnClientDataSet.h"
#include "framework/data/TnField.h"
#include "framework/dm/Registro.h"
#include "framework/dm/TnUtilRequestTemp.h"

namespace fw {
namespace {

// These column names are part of the stored data: Ler recognises a parameter set by them, so after
// renaming one, sets saved earlier read as none.
constexpr const char* kChaveControleWizardAvulso = "ChaveParametroWizard";
constexpr const char* kValorControleWizardAvulso = "ValorParametroWizard";

} // namespace

// An absent key and a key holding empty text both give an empty string; only TemParametro tells
// them apart.
std::string ControleWizardAvulso::GetParametro(std::string_view chave) const {
    const auto it = parametros_.find(DobrarNome(chave));
    return it == parametros_.end() ? std::string() : it->second.second;
}

void ControleWizardAvulso::SetParametro(std::string_view chave, std::string valor) {
    // Setting "empresa" after "EMPRESA" leaves one entry, with the newer spelling and value, since
    // both fold to the same key.
    parametros_.insert_or_assign(DobrarNome(chave), std::pair{std::string(chave), std::move(valor)});
}

bool ControleWizardAvulso::TemParametro(std::string_view chave) const {
    return parametros_.contains(DobrarNome(chave));
}

void ControleWizardAvulso::RemoverParametro(std::string_view chave) {
    if (const auto it = parametros_.find(DobrarNome(chave)); it != parametros_.end()) parametros_.erase(it);
}

void ControleWizardAvulso::SetDataSet(std::string_view nome, std::shared_ptr<TnClientDataSet> ds) {
    datasets_.insert_or_assign(DobrarNome(nome), std::move(ds));
}

std::shared_ptr<TnClientDataSet> ControleWizardAvulso::GetDataSet(std::string_view nome) const {
    const auto it = datasets_.find(DobrarNome(nome));
    return it == datasets_.end() ? nullptr : it->second;
}

namespace {

// One row per parameter, in the request store's dataset form.
std::unique_ptr<TnClientDataSet> DataSetControleWizardAvulso(
    const std::map<std::string, std::pair<std::string, std::string>, std::less<>>& p) {
    auto ds = std::make_unique<TnClientDataSet>();
    ds->AddField(kChaveControleWizardAvulso, TipoCampo::String, 100);
    ds->AddField(kValorControleWizardAvulso, TipoCampo::Memo);
    ds->CreateDataSet();
    for (const auto& [dobrada, par] : p) {
        ds->Append();
        // The key goes out as the caller spelled it; Ler folds it again through SetParametro.
        ds->FieldByName(kChaveControleWizardAvulso).SetValue(Variant(par.first));
        ds->FieldByName(kValorControleWizardAvulso).SetValue(Variant(par.second));
        ds->Post();
    }
    return ds;
}

} // namespace

std::int64_t ControleWizardAvulso::Gravar(Conexao& con) const {
    return TnUtilRequestTemp(con).SaveTempData(*DataSetControleWizardAvulso(parametros_));
}

void ControleWizardAvulso::Regravar(Conexao& con, std::int64_t numero) const {
    TnUtilRequestTemp(con).UpdateTempData(numero, *DataSetControleWizardAvulso(parametros_));
}

std::optional<ControleWizardAvulso> ControleWizardAvulso::Ler(Conexao& con, std::int64_t numero) {
    const auto ds = TnUtilRequestTemp(con).GetTempDataCDS(numero);
    if (!ds->Active()) return std::nullopt;
    const auto* chave = ds->FindField(kChaveControleWizardAvulso);
    const auto* valor = ds->FindField(kValorControleWizardAvulso);
    // A dataset without both columns holds some other data, so it counts as none; one with both
    // columns but no rows gives a control without parameters.
    if (!chave || !valor) return std::nullopt;
    ControleWizardAvulso controle;
    for (ds->First(); !ds->Eof(); ds->Next())
        controle.SetParametro(chave->AsString(), valor->IsNull() ? std::string() : valor->AsString());
    return controle;
}

} // namespace fw
