#include "entries/journal/ModuloLctoParaLancar.h"

#include "entries/journal/ChaveLctoCtb.h"
#include "entries/journal/TotaisDiaImportacaoLctoCtb.h"
#include "entries/journal/VornDMLctoCtb_U.h"
#include "framework/base/Variant.h"
#include "framework/data/AplicacaoSemSavepointPorLinha.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/data/TnDataSetProvider.h"
#include "framework/data/TnField.h"
#include "framework/dm/Instancias.h"
#include "framework/session/Sessao.h"

namespace vorn {

fw::TnDMClientDataSet& PrepararModuloLctoParaLancar(std::string_view classe, std::string_view tag) {
    auto& dm = dynamic_cast<fw::TnDMClientDataSet&>(fw::PrepararDM(classe, tag));
    dm.SetRttiProperty("PodeLancarGerencial", fw::Variant(false));
    dm.SetRttiProperty("PodeLancarAtividade", fw::Variant(false));
    dm.SetApplyUpdatesManual(true);
    dm.SetAutomatico(true);
    dm.SetImportacao(true);
    // Opened empty and on no selection: the run only appends.
    dm.SetVerificaSelecaoManual("");
    dm.FetchRegistros("1 = 0");
    return dm;
}

ModuloLctoConciliacaoBancaria::ModuloLctoConciliacaoBancaria(fw::Sessao& sessao, std::string tag)
    : sessao_(sessao), classe_(fw::PegarNomeClasseLctoCtb(true)), tag_(std::move(tag)) {
    modulo_ = &PrepararModuloLctoParaLancar(classe_, tag_);
    try {
        sessao_.Servico<LctosUnilateraisImportacao>().Permitir(*modulo_, true);
        modulo_->SetRttiProperty("PodeLancarGerencial", fw::Variant(true));
        if (auto* lcto = dynamic_cast<TVornDMLctoCtb*>(modulo_))
            lcto->SetLctoGeradoPorConciliacaoBancaria(true);
    } catch (...) {
        Liberar();
        throw;
    }
}

ModuloLctoConciliacaoBancaria::~ModuloLctoConciliacaoBancaria() {
    Liberar();
}

void ModuloLctoConciliacaoBancaria::Liberar() {
    sessao_.Servico<LctosUnilateraisImportacao>().Permitir(*modulo_, false);
    fw::DestruirDM(classe_, tag_);
}

std::map<std::pair<int, std::int64_t>, std::int64_t> ModuloLctoConciliacaoBancaria::Gravar() {
    std::map<std::pair<int, std::int64_t>, std::int64_t> trocadas;
    auto& ds = modulo_->CDS();
    if (ds.ChangeCount() == 0) return trocadas;
    auto& provider = modulo_->Provider();
    auto& con = sessao_.GetConexao();
    const auto anterior = provider.AoChaveDuplicada;
    provider.AoChaveDuplicada = [&](fw::TnClientDataSet& clone, const fw::Alteracao& a) {
        const int empresa = provider.PegarValorDelta(a, "CODIGOEMPRESA", false).AsInt();
        const auto recusada = clone.FieldByName("CHAVELCTOCTB").AsInt64();
        if (!(anterior && anterior(clone, a)))
            fw::GravarAutomatico(clone.FieldByName("CHAVELCTOCTB"),
                                 fw::Variant(static_cast<long long>(ProximaChaveLctoCtb(con, empresa))));
        trocadas[{empresa, recusada}] = clone.FieldByName("CHAVELCTOCTB").AsInt64();
        return true;
    };
    try {
        provider.ApplyUpdates(ds, 0);
    } catch (...) {
        provider.AoChaveDuplicada = anterior;
        throw;
    }
    provider.AoChaveDuplicada = anterior;
    return trocadas;
}

std::map<std::pair<int, std::int64_t>, std::int64_t>
ModuloLctoConciliacaoBancaria::GravarSemSavepointPorLinha() {
    std::map<std::pair<int, std::int64_t>, std::int64_t> trocadas;
    auto& ds = modulo_->CDS();
    if (ds.ChangeCount() == 0) return trocadas;
    auto& provider = modulo_->Provider();
    fw::AplicarSemSavepointPorLinha(
        sessao_.GetConexao(), {&provider}, [&] { provider.ApplyUpdates(ds, 0); },
        [&] { trocadas = Gravar(); });
    return trocadas;
}

} // namespace vorn
