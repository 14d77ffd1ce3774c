#pragma once
// "Habilitar / Desabilitar Contas Desativadas": disables or enables one standard account for one company,
// and with a synthetic account every standard account below it (children before their parents). Disabling
// takes the accounts out of the company chart and records them as deactivated; enabling removes the
// records, and the next company update brings the accounts back.
//
// The transport between companies creates it by name, turns ControleVisual and ControlarTransacao off (its
// own transaction holds every account) and reads Erros after each run.

#include "framework/dm/TnDMPowerParam.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fw {
class TnFraProgresso;
} // namespace fw

namespace vorn {

class TVornDPContaExcluida : public fw::TnDMPowerParam {
public:
    explicit TVornDPContaExcluida(fw::Sessao& s);

    // Confirmation question, progress and closing messages.
    bool ControleVisual() const { return controleVisual_; }
    void SetControleVisual(bool v) { controleVisual_ = v; }
    // Kept for callers that ask the cached reads to be renewed; every run reads the database.
    bool ForcarRefresh() const { return forcarRefresh_; }
    void SetForcarRefresh(bool v) { forcarRefresh_ = v; }
    // One transaction per account; off, the caller's transaction holds them all.
    bool ControlarTransacao() const { return controlarTransacao_; }
    void SetControlarTransacao(bool v) { controlarTransacao_ = v; }
    // Accounts the last run did not disable.
    int Erros() const { return erros_; }

protected:
    void ValidarDado() override;
    void ExecutarProcesso() override;

private:
    struct ContaExcluir {
        std::int64_t conta = 0;
        std::string classif;
        int tipo = 0;
        std::string descricao;
    };

    std::vector<ContaExcluir> MontarLista(int padrao, const ContaExcluir& origem);
    static void ConfigurarProgresso(fw::TnFraProgresso& progresso, const std::vector<ContaExcluir>& lista);
    void Processar(int empresa, int padrao, bool desabilitar, const std::vector<ContaExcluir>& lista,
                   fw::TnFraProgresso* progresso);

    bool controleVisual_ = true;
    bool forcarRefresh_ = false;
    bool controlarTransacao_ = true;
    int erros_ = 0;
};

} // namespace vorn
