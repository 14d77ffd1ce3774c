/*
 * Copies the deactivated accounts of one origin company to a list of destination companies by
 * running the TVornDPContaExcluida process once per account. The declaration feeds both the
 * constructor and the class registration; ValidarDado checks the two company parameters, and
 * ExecutarProcesso relies on that when it reads the single origin. The origin's rows and the
 * permitted destinations are loaded first, then one inner process object serves all of them, with
 * its messages copied into this run's log. Unsuitable destinations are skipped with a message,
 * while an exception stops the remaining ones.
 */
#include "core/standard_chart/VornDPTransportarContaExcluida_U.h"

#include "core/standard_chart/MensagensContaExcluida.h"
#include "core/standard_chart/VornDPContaExcluida_U.h"
#include "framework/base/Log.h"
#include "framework/base/Texto.h"
#include "framework/db/Conexao.h"
#include "framework/db/Filtros.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnFraProgresso.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <exception>
#include <string>
#include <vector>

namespace vorn {
namespace {

using fw::Variant;

constexpr const char* kClasseDPTransportarContaExcluida = "TVornDPTransportarContaExcluida";
constexpr const char* kTipoDPTransportarContaExcluida = "pTipoProcesso";
constexpr const char* kOrigemDPTransportarContaExcluida = "pCodigoEmpresaOrigem";
constexpr const char* kDestinoDPTransportarContaExcluida = "pCodigoEmpresaDestino";

// The value after each "=" in listaValores is what the parameter holds. ExecutarProcesso compares
// that text with "1" to choose synchronising, so the two places must change together.
const fw::DeclaracaoProcesso kDeclDPTransportarContaExcluida{
    .caption = "Transportar / Sincronizar Contas Desativadas entre Empresas",
    .itens = {{.alias = kTipoDPTransportarContaExcluida,
               .caption = "Tipo Processamento",
               .tipo = fw::TipoItemParam::Combo,
               .padrao = "0",
               .requerido = true,
               .listaValores =
                   "Transportar (Incluir contas da origem)=0;Sincronizar (Igualar contas à origem)=1",
               .posicao = 1},
              {.alias = kOrigemDPTransportarContaExcluida,
               .caption = "Empresa Origem",
               .dicionario = "CODIGOEMPRESA",
               .requerido = true,
               .posicao = 2},
              {.alias = kDestinoDPTransportarContaExcluida,
               .caption = "Empresas Destino",
               .tipo = fw::TipoItemParam::Inclusao,
               .dicionario = "CODIGOEMPRESA",
               .requerido = true,
               .posicao = 3}},
    .menus = {{.categoria = "10 Cadastros\\40 Contas Desativadas",
               .caption = "Transportar / Sincronizar Contas Desativadas entre Empresas",
               .ordem = 30,
               .separador = true}},
};

struct DestinoTransportarContaExcluida {
    int codigo = 0;
    std::string nome;
    int padrao = 0; // 0: no standard chart
};

// Fills the placeholders in order, code first and then name; company 7 appears as 0007. The model
// is only known at run time, hence fmt::runtime, and a malformed model throws when the message is
// built.
std::string ParTransportarContaExcluida(std::string_view modelo, const DestinoTransportarContaExcluida& d) {
    return fmt::format(fmt::runtime(modelo), fmt::format("{:04}", d.codigo), d.nome);
}

} // namespace

TVornDPTransportarContaExcluida::TVornDPTransportarContaExcluida(fw::Sessao& s)
    : TnDMPowerParam(s, kDeclDPTransportarContaExcluida) {}

// Both company fields are parsed here just to prove that they can be read. A bad interval is
// raised again as EnParam so that the error carries the alias of the parameter it belongs to.
void TVornDPTransportarContaExcluida::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    for (const char* alias : {kOrigemDPTransportarContaExcluida, kDestinoDPTransportarContaExcluida}) {
        try {
            fw::ParseIntervalo(fw::Trim(Param(alias).GetAsString()));
        } catch (const fw::EFiltroInvalido& e) {
            throw fw::EnParam(alias, e.what());
        }
    }
    // ExecutarProcesso reads only entry [0], so a list with no entry or with several is refused
    // here.
    if (fw::ParseIntervalo(fw::Trim(Param(kOrigemDPTransportarContaExcluida).GetAsString())).size() != 1)
        throw fw::EnParam(kOrigemDPTransportarContaExcluida, "Informe uma única empresa de origem!");
}

void TVornDPTransportarContaExcluida::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    const auto inicio = fw::TempoInicio();
    const bool sincronizar = fw::Trim(Param(kTipoDPTransportarContaExcluida).GetAsString()) == "1";
    const std::string nomeRun = sincronizar ? "Sincronismo" : "Transporte";
    const int origem = std::stoi(
        fw::ParseIntervalo(fw::Trim(Param(kOrigemDPTransportarContaExcluida).GetAsString()))[0].first);
    const auto destinosTexto = fw::Trim(Param(kDestinoDPTransportarContaExcluida).GetAsString());
    auto& con = GetSessao().GetConexao();

    // Read once and reused for each destination; the ordering gives all of them the accounts in
    // the same sequence.
    const auto contas = con.ExecuteQuery("SELECT CODIGOEMPRESA, CONTACTB, CODIGOPADRAO FROM CONTAEXCLUIDA "
                                         "WHERE CODIGOEMPRESA = :pOrigem ORDER BY "
                                         "CONTACTB",
                                         {Variant(origem)});
    // Without this stop a synchronising run would delete each destination's records and commit
    // with nothing put back. It also guarantees the row that the next statement reads.
    if (contas->RecordCount() == 0)
        throw fw::ENError(nomeRun + std::string(msg::VornSTCExcluidaEmpOrigemInvalida));
    // The chart of the first row stands for all the origin's accounts when destinations are
    // compared below.
    const int padraoOrigem = contas->Valor(0, 2).AsInt();

    std::vector<DestinoTransportarContaExcluida> destinos;
    // The inner join drops companies without a CFGEMPRESACTB row, so they get no message at all.
    // "WHERE 0 = 0" gives the filter text a condition to follow.
    const auto rs = con.ExecuteQuery(
        "SELECT CE.CODIGOEMPRESA, E.NOMEEMPRESA, CE.CODIGOPADRAO FROM CFGEMPRESACTB CE JOIN EMPRESA E ON "
        "CE.CODIGOEMPRESA = E.CODIGOEMPRESA WHERE 0 = 0" +
        fw::FilterInterval("E.CODIGOEMPRESA", destinosTexto, fw::TipoFiltro::Numerico, true) +
        " ORDER BY E.CODIGOEMPRESA");
    for (std::size_t i = 0; i < rs->RecordCount(); ++i) {
        const int codigo = rs->Valor(i, 0).AsInt();
        // Only the companies the user may work on.
        if (!GetSessao().EmpresaPermitida(codigo)) continue;
        // A null chart becomes 0, which the loop below reports as a company without a standard
        // chart.
        destinos.push_back({.codigo = codigo,
                            .nome = rs->Valor(i, 1).AsString(),
                            .padrao = rs->Valor(i, 2).IsNull() ? 0 : rs->Valor(i, 2).AsInt()});
    }

    // dm owns the object and must outlive the reference taken from it. The cast throws
    // std::bad_cast if the registered class is of another type.
    auto dm = fw::CriarDMNovo("TVornDPContaExcluida");
    auto& desabilitar = dynamic_cast<TVornDPContaExcluida&>(*dm);
    desabilitar.SetForcarRefresh(false);
    desabilitar.SetControleVisual(false);
    // Each destination has its own transaction below, so the inner process must not control one
    // per account.
    desabilitar.SetControlarTransacao(false);
    // Set once for the whole run; only the company and the account change inside the loops.
    desabilitar.Param("pTipoProcesso").SetValue("1");

    fw::TnFraProgresso progresso(Progresso());
    progresso.MostrarMultiplo();
    progresso.ConfigurarProgressoTotal(static_cast<std::int64_t>(destinos.size()), nomeRun);
    for (const auto& d : destinos) {
        // Cancelling is tested between destinations only, so one that has started runs to its
        // commit or its error.
        if (Cancelado()) break;
        progresso.IncProgressoTotal(ParTransportarContaExcluida(msg::VornSTCExcluidaEmpDestProcessada, d));
        if (d.codigo == origem) {
            Msg(fw::TipoMensagem::Inconsistencia,
                nomeRun + ParTransportarContaExcluida(msg::VornSTCExcluidaEmpDestIgualEmpOrigem, d));
            continue;
        }
        // Tested before the comparison so that a company with no chart gets its own message. With
        // origin chart 2, a destination with 0 stops here, one with 3 stops at the next test and
        // one with 2 goes on.
        if (d.padrao == 0) {
            Msg(fw::TipoMensagem::Inconsistencia,
                nomeRun + ParTransportarContaExcluida(msg::VornSTCExcluidaEmpDestNaoUtilizaPPadrao, d));
            continue;
        }
        if (d.padrao != padraoOrigem) {
            Msg(fw::TipoMensagem::Inconsistencia,
                nomeRun + ParTransportarContaExcluida(msg::VornSTCExcluidaEmpDestPPadraoDiferente, d));
            continue;
        }
        try {
            TomarEmpresaDaExecucao(d.codigo);
            // Leaving the block without Confirmar undoes the destination, including the DELETE
            // below.
            fw::Transacao transacao(con);
            if (sincronizar) {
                progresso.ConfigurarProgressoParcial(
                    1, ParTransportarContaExcluida(msg::VornSTCExcluidaLimparContasExcl, d));
                con.ExecuteDirect("DELETE FROM CONTAEXCLUIDA WHERE CODIGOEMPRESA = :pDestino",
                                  {Variant(d.codigo)});
                progresso.IncProgressoParcial();
            }
            Msg(static_cast<int>(fw::TipoMensagem::Titulo),
                nomeRun + ParTransportarContaExcluida(msg::VornSTCExcluidaInicioTransporte, d));
            bool falhou = false;
            desabilitar.Param("pCodigoEmpresa").SetValue(std::to_string(d.codigo));
            progresso.ConfigurarProgressoParcial(static_cast<std::int64_t>(contas->RecordCount()),
                                                 "Processando contas...");
            // The loop does not stop at the first account that fails: the rest are still tried, so
            // one run reports every account that blocks this destination.
            for (std::size_t i = 0; i < contas->RecordCount(); ++i) {
                progresso.IncProgressoParcial();
                desabilitar.Param("pContaOrigem").SetValue(contas->Valor(i, 1).AsString());
                desabilitar.Executar();
                // Its failures are reported here.
                for (const int id : desabilitar.ControleMensagem().Filhos()) {
                    const auto& no = desabilitar.ControleMensagem().GetNo(id);
                    Msg(no.tipo, no.texto);
                }
                falhou = falhou || desabilitar.Erros() != 0;
            }
            // Thrown before Confirmar, so nothing of this destination is kept, and the catch below
            // passes it on to end the run.
            if (falhou) throw fw::ENError(std::string(msg::VornSTCExcluidaCancelado));
            transacao.Confirmar();
            // Counted from the start of the run, not of this destination. For s = 3725 the text
            // shows 01:02:05.
            const auto s = fw::TempoFinal(inicio) / 1000;
            Msg(fw::TipoMensagem::Aviso, fmt::format("{} concluído! Tempo decorrido: {:02}:{:02}:{:02}",
                                                     nomeRun, s / 3600, s / 60 % 60, s % 60));
        } catch (const std::exception& e) {
            // By now the transaction object has been destroyed, so this message is written after
            // the destination was undone.
            Msg(fw::TipoMensagem::Erro, e.what());
            throw;
        }
    }
}

// Defined after the declaration on purpose: objects in one source file are initialised in order,
// and AcoesDoProcesso reads it at load time.
static const fw::RegistrarClasse<TVornDPTransportarContaExcluida> regDPTransportarContaExcluida{
    kClasseDPTransportarContaExcluida, "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPTransportarContaExcluida, kClasseDPTransportarContaExcluida)};

} // namespace vorn
