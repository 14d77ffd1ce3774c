/*
 * Enables or disables an account in a company's chart, along with the accounts below it when it is
 * a title. The account is looked up in the standard chart the company follows, expanded into a
 * list, cut to that chart's account range and processed from last to first, each account in its
 * own transaction. A failing account is reported and the rest still run. The visual-control flag
 * decides whether the confirmation, progress bar and closing messages appear, so the same run
 * serves the screen and callers looping over accounts, who can read the error count after each
 * run.
 */
#include "core/standard_chart/VornDPContaExcluida_U.h"

#include "core/standard_chart/MensagensContaExcluida.h"
#include "core/standard_chart/VornDesativarContaEmpresa_U.h"
#include "framework/accounting/MensagensPlano.h"
#include "framework/base/Log.h"
#include "framework/base/Texto.h"
#include "framework/db/Conexao.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnFraProgresso.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Dialogo.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <charconv>
#include <exception>
#include <optional>

namespace vorn {
namespace {

using fw::Variant;

constexpr const char* kClasseDPContaExcluida = "TVornDPContaExcluida";
constexpr const char* kTipoDPContaExcluida = "pTipoProcesso";
constexpr const char* kEmpresaDPContaExcluida = "pCodigoEmpresa";
constexpr const char* kContaDPContaExcluida = "pContaOrigem";
constexpr const char* kProgressoDPContaExcluida = "Processando contas contábeis...";

const fw::DeclaracaoProcesso kDeclDPContaExcluida{
    .caption = "Habilitar / Desabilitar Contas Desativadas",
    .itens = {{.alias = kTipoDPContaExcluida,
               .caption = "Tipo Processamento",
               .tipo = fw::TipoItemParam::Combo,
               .padrao = "0",
               .requerido = true,
               .listaValores = "Habilitar Contas=0;Desabilitar Contas=1",
               .posicao = 1},
              {.alias = kEmpresaDPContaExcluida,
               .caption = "Empresa",
               .dicionario = "CODIGOEMPRESA",
               .requerido = true,
               .posicao = 2},
              // An account of the standard chart: one disabled has left the company's chart.
              {.alias = kContaDPContaExcluida,
               .caption = "Conta Contábil",
               .dicionario = "CONTACTB",
               .requerido = true,
               .conferirConsulta = false,
               .posicao = 3}},
    .menus = {{.categoria = "10 Cadastros\\40 Contas Desativadas",
               .caption = "Habilitar / Desabilitar Contas Desativadas",
               .ordem = 10}},
};

// Accepts a text only if all of it is a number: "123" gives 123, while "", "12a" and a value too
// large for 64 bits give no value. Leading spaces are not skipped by from_chars, so callers trim
// first.
std::optional<std::int64_t> InteiroDPContaExcluida(const std::string& texto) {
    std::int64_t v = 0;
    const auto* fim = texto.data() + texto.size();
    const auto [p, ec] = std::from_chars(texto.data(), fim, v);
    if (ec != std::errc() || p != fim) return std::nullopt;
    return v;
}

} // namespace

TVornDPContaExcluida::TVornDPContaExcluida(fw::Sessao& s) : TnDMPowerParam(s, kDeclDPContaExcluida) {}

// Refuses an account that is not a positive whole number, before anything is read from the
// database.
void TVornDPContaExcluida::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    const auto conta = InteiroDPContaExcluida(fw::Trim(Param(kContaDPContaExcluida).GetAsString()));
    if (!conta || *conta <= 0)
        throw fw::EnParam(kContaDPContaExcluida, std::string(msg::VornSContaExcluidaInvalida));
}

void TVornDPContaExcluida::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    // Describes this run only: a caller running it once per account reads it after each.
    erros_ = 0;
    auto& sql = GetSessao().SQL();
    // Dereferenced without a test because ValidarDado has already accepted this same text.
    const std::int64_t conta = *InteiroDPContaExcluida(fw::Trim(Param(kContaDPContaExcluida).GetAsString()));
    const int empresa = static_cast<int>(
        InteiroDPContaExcluida(fw::Trim(Param(kEmpresaDPContaExcluida).GetAsString())).value_or(0));
    // Only 1 disables and any other number enables; a text that is not a number counts as 1.
    const bool desabilitar =
        InteiroDPContaExcluida(fw::Trim(Param(kTipoDPContaExcluida).GetAsString())).value_or(1) == 1;

    // An account used as CONTACTBCONPART in the company's CFGZERAMENTOCTB cannot be disabled. The
    // run ends with a message, before any account is touched; enabling skips this check.
    if (desabilitar && sql.PegarTemRegistro("CFGZERAMENTOCTB", "CODIGOEMPRESA",
                                            "CODIGOEMPRESA = :pEmpresa AND CONTACTBCONPART = :pConta",
                                            {Variant(empresa), Variant(conta)})) {
        Msg(fw::TipoMensagem::Erro, fmt::format(fmt::runtime(msg::VornSContaEmZeramentoDesabilitar), conta));
        return;
    }
    const auto cfg = sql.PegarValoresCampo("CFGEMPRESACTB", "CODIGOPADRAO", "CODIGOEMPRESA = :pEmpresa",
                                           {Variant(empresa)});
    // A company without a configuration row and one with a null chart both become 0. That leaves
    // the range empty, so the single check below also covers them, as well as a chart with no
    // range or half of one.
    const int padrao = cfg.empty() || cfg[0].IsNull() ? 0 : cfg[0].AsInt();
    const auto intervalo = padrao == 0 ? std::vector<Variant>{}
                                       : sql.PegarValoresCampo("CFGPLANOPADRAO", "CONTAINICIAL, CONTAFINAL",
                                                               "CODIGOPADRAO = :pPadrao", {Variant(padrao)});
    if (intervalo.size() != 2 || intervalo[0].IsNull() || intervalo[1].IsNull())
        throw fw::EnParam(kContaDPContaExcluida, std::string(fw::msg::VornSEmpresaNaoUsaPlanoPadrao));
    const auto origem = sql.PegarValoresCampo("PLANOPADRAO", "CLASSIFCONTA, TIPOCONTA, DESCRCONTA",
                                              "CODIGOPADRAO = :pPadrao AND CONTACTB = :pConta",
                                              {Variant(padrao), Variant(conta)});
    // The account must exist in this company's standard chart and have a classification, since
    // MontarLista finds the accounts below it by that text.
    if (origem.size() != 3 || fw::Trim(origem[0].AsString()).empty())
        throw fw::EnParam(kContaDPContaExcluida, std::string(msg::VornSContaExcluidaInvalida));
    const ContaExcluir raiz{.conta = conta,
                            .classif = origem[0].AsString(),
                            .tipo = origem[1].AsInt(),
                            .descricao = origem[2].AsString()};

    if (controleVisual_) {
        const auto pergunta =
            fmt::format("{} a conta {} - {}{}", desabilitar ? "Deseja desabilitar" : "Deseja habilitar",
                        raiz.classif, raiz.descricao, raiz.tipo == 1 ? " e suas dependentes?" : "?");
        // The result is the index of the chosen button, so 0 is "Sim". Any other answer leaves
        // before the first change.
        if (fw::nMessageDlg(pergunta, fw::TipoDialogo::Confirmacao, {"Sim", "Não"},
                            "TVornDPContaExcluida.Confirmar") != 0)
            return;
    }
    // Taken after the confirmation, so the time spent on the question is not counted.
    const auto inicio = fw::TempoInicio();
    // Only on screen: a caller running it once per account shows its own progress.
    std::optional<fw::TnFraProgresso> progresso;
    if (controleVisual_) {
        progresso.emplace(Progresso());
        progresso->MostrarSimples();
    }
    auto lista = MontarLista(padrao, raiz);
    const auto minimo = intervalo[0].AsInt64();
    const auto maximo = intervalo[1].AsInt64();
    // Both limits are included, and the starting account is tested like the others: with a range
    // of 1000 to 4999, account 5000 is dropped. This comes before the bar is configured, so that
    // its steps match the accounts really processed.
    std::erase_if(lista, [&](const ContaExcluir& c) { return c.conta < minimo || c.conta > maximo; });
    if (progresso) ConfigurarProgresso(*progresso, lista);
    Processar(empresa, padrao, desabilitar, lista, progresso ? &*progresso : nullptr);

    // Refreshed with or without a screen, and even after failures, because other accounts of the
    // list may have been committed.
    fw::AtualizarDM("TVornDMPlanoEspec", std::to_string(empresa));
    fw::AtualizarDM("TVornDMContaExcluida", std::to_string(empresa));
    if (controleVisual_) {
        // Whole seconds, split for display: 3725 gives 01:02:05.
        const auto s = fw::TempoFinal(inicio) / 1000;
        Msg(fw::TipoMensagem::Aviso, fmt::format("Operação concluída! Tempo decorrido: {:02}:{:02}:{:02}",
                                                 s / 3600, s / 60 % 60, s % 60));
        if (!desabilitar) Msg(fw::TipoMensagem::Aviso, std::string(msg::VornSAtualizarEmpresaParaAlteracao));
    }
}

// The account, then (for a title) every standard account below it, in classification order.
std::vector<TVornDPContaExcluida::ContaExcluir>
TVornDPContaExcluida::MontarLista(int padrao, const ContaExcluir& origem) {
    // The starting account goes in first, so the reverse pass handles it last. An account whose
    // type is not 1 stands alone in the list.
    std::vector<ContaExcluir> lista{origem};
    if (origem.tipo != 1) return lista;
    // The dot before the wildcard keeps to real descendants: "1.1" finds "1.1.01" but not "1.10".
    // Equality adds other accounts sharing the same classification, and excluding the starting
    // account keeps it from being listed twice.
    const auto rs = GetSessao().GetConexao().ExecuteQuery(
        "SELECT CONTACTB, CLASSIFCONTA, TIPOCONTA, DESCRCONTA FROM PLANOPADRAO WHERE CODIGOPADRAO = :pPadrao "
        "AND CONTACTB <> :pConta AND (CLASSIFCONTA = :pClassif OR CLASSIFCONTA LIKE :pSub) ORDER BY "
        "CLASSIFCONTA, TIPOCONTA",
        {Variant(padrao), Variant(origem.conta), Variant(origem.classif), Variant(origem.classif + ".%")});
    for (std::size_t i = 0; i < rs->RecordCount(); ++i)
        lista.push_back({.conta = rs->Valor(i, 0).AsInt64(),
                         .classif = rs->Valor(i, 1).AsString(),
                         .tipo = rs->Valor(i, 2).AsInt(),
                         .descricao = rs->Valor(i, 3).AsString()});
    return lista;
}

// One step per account, so that the bar is full when the last one is done.
void TVornDPContaExcluida::ConfigurarProgresso(fw::TnFraProgresso& progresso,
                                               const std::vector<ContaExcluir>& lista) {
    progresso.ConfigurarProgressoTotal(static_cast<std::int64_t>(lista.size()), kProgressoDPContaExcluida);
}

// Last to first, so that children go before their parents. Each account commits or rolls back on its own
// (a savepoint inside the caller's transaction when ControlarTransacao is off).
void TVornDPContaExcluida::Processar(int empresa, int padrao, bool desabilitar,
                                     const std::vector<ContaExcluir>& lista, fw::TnFraProgresso* progresso) {
    // One service instance handles the whole list.
    TVornDesativarContaEmpresa servico(GetSessao());
    auto& con = GetSessao().GetConexao();
    // Disabling starts the bar again before its first account.
    if (progresso && desabilitar) ConfigurarProgresso(*progresso, lista);
    // Titles 1 and 1.1 with account 1.1.01 are handled as 1.1.01, 1.1, 1. Enabling follows the
    // same reverse order.
    for (auto it = lista.rbegin(); it != lista.rend(); ++it) {
        try {
            // Declared inside the try, so on an exception it is destroyed, unconfirmed, before the
            // handler reports the failure.
            fw::Transacao transacao(con);
            if (desabilitar)
                servico.Desativar(empresa, padrao, it->conta);
            else
                servico.Habilitar(empresa, it->conta);
            transacao.Confirmar();
        } catch (const std::exception& e) {
            // Only failed disablings are counted; a failed enabling shows up just as a message.
            if (desabilitar) ++erros_;
            Msg(fw::TipoMensagem::Erro,
                fmt::format("A conta {} - {} não foi {}. {}", it->classif, it->descricao,
                            desabilitar ? "desabilitada" : "habilitada", e.what()));
        }
        // Outside the try, so a failed account also advances the bar.
        if (progresso) progresso->IncProgressoTotal();
    }
}

// Makes the process creatable by its class name. It reads the declaration above and must stay
// after it.
static const fw::RegistrarClasse<TVornDPContaExcluida> regDPContaExcluida{
    kClasseDPContaExcluida, "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPContaExcluida, kClasseDPContaExcluida)};

} // namespace vorn
