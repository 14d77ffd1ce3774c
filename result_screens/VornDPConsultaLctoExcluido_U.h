#pragma once
// "Lançamentos Contábeis Excluídos": the deleted-entry log of a company searched by many filters (every
// value bound), with each entry's archived cost-centre lines. Selected entries are restored under a new key
// with their lines (each entry all or nothing, the others going on) or removed from the log; "Excluir
// Todos" removes every logged entry the filters select. Each action needs the right to control deleted
// entries, checked when it runs.

#include "entries/managerial_balances/VornServicoLctoCtbExcluido_U.h"
#include "framework/dm/TnDMPowerParam.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vorn {

class TVornDPConsultaLctoExcluido : public fw::TnDMPowerParam {
public:
    explicit TVornDPConsultaLctoExcluido(fw::Sessao& s);

    std::string PegarVerificaSelecao() const override;

    // The three actions, also for callers without a screen.
    void RestaurarSelecionados();
    void ExcluirSelecionados();
    // Asks first outside the web client.
    void ExcluirTodos(bool confirmar = true);
    // The web's delete-all: the parameters as a JSON object of name/value pairs; answers {"JSucesso":
    // "true"} or {"JErro": message}.
    nlohmann::json ExcluirTodosCloud(const std::string& parametros);

protected:
    void ValidarDado() override;
    void DepoisConfigurar() override;
    void ExecutarProcesso() override;

private:
    struct Filtro;
    void ExigirDireito() const;
    void Proteger(bool protegido);
    int Empresa();
    Filtro MontarFiltro();
    void Carregar(const std::string& sql, const std::vector<fw::Variant>& valores);
    std::vector<std::int64_t> Selecionados();
    void RetirarDaGrade(const std::vector<std::int64_t>& ids);
    void Erro(const std::string& texto);

    TnServicoLctoCtbExcluido servico_;
    bool utilizaGerencial_ = false;
};

} // namespace vorn
