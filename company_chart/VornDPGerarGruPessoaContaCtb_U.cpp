#include "company_chart/VornDPGerarGruPessoaContaCtb_U.h"

#include "framework/base/InscricaoFederal.h"
#include "framework/base/Log.h"
#include "framework/base/Texto.h"
#include "framework/db/Conexao.h"
#include "framework/db/Filtros.h"
#include "framework/db/InsercaoEmBlocos.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Dialogo.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace vorn {
namespace {

using fw::Variant;

constexpr const char* kClasseGerarGruPessoa = "TVornDPGerarGruPessoaContaCtb";
constexpr const char* kCaptionGerarGruPessoa = "Grupo de Clientes/Fornecedores - Gerar Contas Contábeis";
constexpr const char* kManutencaoGerarGruPessoa = "TVornDPManutencaoContaCtb";
constexpr const char* kTipoGerarGruPessoa = "pTipoProcesso";
constexpr const char* kValidarGerarGruPessoa = "pValidarDecricao";
constexpr const char* kGrupoGerarGruPessoa = "pCodigoGruPessoa";
constexpr const char* kPessoaGerarGruPessoa = "pCodigoPessoa";

const fw::DeclaracaoProcesso kDeclGerarGruPessoa{
    .caption = kCaptionGerarGruPessoa,
    .itens = {{.alias = kTipoGerarGruPessoa,
               .caption = "Tipo Operação",
               .hint = "Informe qual tipo de operação que deseja realizar nas contas do grupo de "
                       "clientes/fornecedores",
               .tipo = fw::TipoItemParam::Combo,
               .padrao = "0",
               .requerido = true,
               .listaValores = "Gerar as Reservas de Contas Contábeis pela Sequência Disponível=1;"
                               "Gerar as Reservas de Contas Contábeis pelo Código de Cliente/Fornecedor=2;"
                               "Gerar as Reservas de Contas Contábeis pelo Plano de Contas=3;"
                               "Arrumar Contas de Clientes/Fornecedores para Matriz/Filial=4",
               .posicao = 0},
              {.alias = kValidarGerarGruPessoa,
               .caption = "Validar Descrição da Conta em Todas as Empresas",
               .hint =
                   "Informe SIM para validar a descrição da conta contábil em todas empresas que utilizam "
                   "o grupo das contas de clientes/fornecedores",
               .tipo = fw::TipoItemParam::SimNao,
               .dicionario = "DICSIMNAO",
               .padrao = "0",
               .requerido = true,
               .posicao = 1},
              {.alias = kGrupoGerarGruPessoa,
               .hint = "Informe o grupo de clientes/fornecedores para geração das contas",
               .dicionario = "CODIGOGRUPESSOA",
               .posicao = 2},
              {.alias = kPessoaGerarGruPessoa,
               .tipo = fw::TipoItemParam::Inclusao,
               .dicionario = "CODIGOPESSOA",
               .posicao = 3}},
    .menus = {{.categoria = "10 Cadastros\\20 Plano de Contas Padrão",
               .caption = kCaptionGerarGruPessoa,
               .ordem = 80},
              {.modulos = {fw::ModuloSistema::Nurex},
               .categoria = "01 Cadastros\\01 Plano de Contas Padrão",
               .caption = kCaptionGerarGruPessoa,
               .ordem = 52,
               .controlaDireito = false,
               .criarMenu = false,
               .criarHTTP = false}},
};

// The persons of one run: the ones without a reservation (EXISTENTE 0) and, when head office and branches
// share accounts, the reserved ones whose registration has a root (EXISTENTE 1). ORIGEM tells where a new
// pair came from: 0 its own numbers, 1 a reservation of its root, 2 an earlier person of its root in this
// run.
constexpr const char* kSqlCriarTmpGerarGruPessoa =
    "CREATE TEMPORARY TABLE IF NOT EXISTS TMPGERGRUPESSOA (CODIGOPESSOA INTEGER NOT NULL PRIMARY KEY, "
    "EXISTENTE SMALLINT NOT NULL, TIPOINSCR SMALLINT, RAIZ VARCHAR(18), NOMEPESSOA VARCHAR(100), CONTACLI "
    "BIGINT, CONTAFOR BIGINT, ORIGEM SMALLINT NOT NULL)";
// CPF: the whole number; CNPJ: its first 10 characters, shared by head office and branches.
// RaizGerarGruPessoa reads it the same way on the client.
constexpr const char* kRaizGerarGruPessoa =
    "CASE WHEN P.TIPOINSCR = 1 THEN NULLIF(TRIM(P.INSCRFEDERAL), '') WHEN P.TIPOINSCR = 2 THEN "
    "NULLIF(TRIM(SUBSTR(P.INSCRFEDERAL, 1, 10)), '') END";

// Only the charts of companies the user may see give numbers or are named; the description check still
// reads every company of the group.
std::string EmpresasVisiveisGerarGruPessoa(const fw::Sessao& sessao, const char* coluna) {
    const auto* limitadas = sessao.EmpresasLimitadas();
    if (!limitadas) return {};
    if (limitadas->empty()) return " AND 1 = 0";
    std::string lista;
    for (const auto e : *limitadas)
        lista += (lista.empty() ? "" : ", ") + std::to_string(e);
    return fmt::format(" AND {} IN ({})", coluna, lista);
}

// The accounts of one side in the charts of the group's companies, matched by description and interval.
std::string ContasDoLadoGerarGruPessoa(const char* classif, bool validar, const std::string& visiveis) {
    std::string sql = fmt::format(
        "SELECT MIN(A.CONTACTB) FROM PLANOESPEC A JOIN CFGEMPRESAGEM AF ON AF.CODIGOEMPRESA = "
        "A.CODIGOEMPRESA AND "
        "AF.USAGRUPESSOAPADRAO = '1' JOIN CFGPLANOESPEC AC ON AC.CODIGOEMPRESA = A.CODIGOEMPRESA AND AC.{} = "
        "A.CLASSIFCONTA AND AC.CODIGOGRUPESSOA = :pGrupo WHERE UPPER(A.DESCRCONTA) = "
        "TMPGERGRUPESSOA.NOMEPESSOA "
        "AND A.CONTACTB BETWEEN :pIni AND :pFim{}",
        classif, visiveis);
    if (validar)
        sql += " AND NOT EXISTS (SELECT 1 FROM PLANOESPEC X JOIN CFGPLANOESPEC XC ON XC.CODIGOEMPRESA = "
               "X.CODIGOEMPRESA AND XC.CODIGOGRUPESSOA = :pGrupo JOIN CFGEMPRESAGEM XF ON XF.CODIGOEMPRESA = "
               "X.CODIGOEMPRESA AND XF.USAGRUPESSOAPADRAO = '1' WHERE X.CONTACTB = A.CONTACTB AND "
               "UPPER(X.DESCRCONTA) <> TMPGERGRUPESSOA.NOMEPESSOA)";
    return sql;
}

// The rows of TMPGERGRUPESSOA matching a condition, each with its place (K) among the rows of its root in
// code order: K = 1 is the first of its root. A window instead of a correlated subquery per row.
std::string PorRaizGerarGruPessoa(const char* condicao) {
    return fmt::format("SELECT CODIGOPESSOA, RAIZ, CONTACLI, CONTAFOR, ROW_NUMBER() OVER (PARTITION BY RAIZ "
                       "ORDER BY CODIGOPESSOA) K FROM TMPGERGRUPESSOA WHERE {}",
                       condicao);
}

// A later person of a root takes the pair of the first one that got both numbers.
const std::string kSqlHerdarDaExecucaoGerarGruPessoa =
    "UPDATE TMPGERGRUPESSOA SET CONTACLI = R.CONTACLI, CONTAFOR = R.CONTAFOR, ORIGEM = 2 FROM (" +
    PorRaizGerarGruPessoa(
        "EXISTENTE = 0 AND ORIGEM = 0 AND CONTACLI IS NOT NULL AND CONTAFOR IS NOT NULL AND "
        "RAIZ IS NOT NULL") +
    ") R WHERE R.K = 1 AND TMPGERGRUPESSOA.RAIZ = R.RAIZ AND TMPGERGRUPESSOA.EXISTENTE = 0 AND "
    "TMPGERGRUPESSOA.ORIGEM = 0 AND TMPGERGRUPESSOA.CODIGOPESSOA > R.CODIGOPESSOA";

// A new person of a reserved root takes the reservation of that root's first person.
const std::string kSqlHerdarReservaGerarGruPessoa =
    "UPDATE TMPGERGRUPESSOA SET CONTACLI = R.CONTACLI, CONTAFOR = R.CONTAFOR, ORIGEM = 1 FROM (" +
    PorRaizGerarGruPessoa("EXISTENTE = 1 AND RAIZ IS NOT NULL") +
    ") R WHERE R.K = 1 AND TMPGERGRUPESSOA.RAIZ = R.RAIZ AND TMPGERGRUPESSOA.EXISTENTE = 0";

constexpr const char* kSqlRaizCompartilhadaGerarGruPessoa =
    "SELECT RAIZ FROM TMPGERGRUPESSOA WHERE RAIZ IS NOT NULL GROUP BY RAIZ HAVING COUNT(*) > 1";

// A person's root as kRaizGerarGruPessoa gives it in SQL: a CPF whole, a CNPJ's first 10 characters (not
// bytes), spaces trimmed at both ends; empty when it has none.
std::string_view RaizGerarGruPessoa(std::int64_t tipo, std::string_view inscricao) {
    if (tipo == 2) {
        std::size_t fim = 0;
        for (int caracteres = 0; fim < inscricao.size() && caracteres < 10; ++caracteres)
            do
                ++fim;
            while (fim < inscricao.size() && (static_cast<unsigned char>(inscricao[fim]) & 0xC0) == 0x80);
        inscricao = inscricao.substr(0, fim);
    }
    const auto inicio = inscricao.find_first_not_of(' ');
    if (inicio == std::string_view::npos) return {};
    return inscricao.substr(inicio, inscricao.find_last_not_of(' ') - inicio + 1);
}

// Whether a root (hash) appears more than once with a new person among its persons.
bool RaizRepetidaComNovaGerarGruPessoa(std::vector<std::uint64_t> raizes) {
    std::sort(raizes.begin(), raizes.end());
    for (std::size_t i = 1; i < raizes.size(); ++i)
        // Within a root the new persons sort last: an equal hash before a new person is enough.
        if ((raizes[i] & 1) != 0 && (raizes[i] >> 1) == (raizes[i - 1] >> 1)) return true;
    return false;
}

std::int64_t Int64GerarGruPessoa(const Variant& v) {
    return v.IsNull() ? 0 : v.AsInt64();
}

int InteiroGerarGruPessoa(const std::string& texto, int seInvalido) {
    const auto t = fw::Trim(texto);
    if (t.empty()) return seInvalido;
    try {
        std::size_t usados = 0;
        const int valor = std::stoi(t, &usados);
        return usados == t.size() ? valor : seInvalido;
    } catch (const std::exception&) {
        return seInvalido;
    }
}

std::string TempoDecorridoGerarGruPessoa(const fw::MarcaTempo& inicio) {
    const auto s = fw::TempoFinal(inicio) / 1000;
    return fmt::format("Tempo decorrido: {:02}:{:02}:{:02}", s / 3600, s / 60 % 60, s % 60);
}

// A switch of the system options: a missing row or a null value counts as on.
bool OpcaoLigadaGerarGruPessoa(fw::Sessao& sessao, const char* coluna) {
    const auto valores = sessao.SQL().PegarValoresCampo("OPCAOSISTEMA", coluna);
    return valores.empty() || valores[0].IsNull() || fw::Trim(valores[0].AsString()) == "1";
}

} // namespace

TVornDPGerarGruPessoaContaCtb::TVornDPGerarGruPessoaContaCtb(fw::Sessao& s)
    : TnDMPowerParam(s, kDeclGerarGruPessoa) {}

void TVornDPGerarGruPessoaContaCtb::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    codigoGrupo_ = std::max(0, InteiroGerarGruPessoa(Param(kGrupoGerarGruPessoa).GetAsString(), 0));
    tipoOperacao_ = InteiroGerarGruPessoa(Param(kTipoGerarGruPessoa).GetAsString(), -1);
    validarDescricao_ = InteiroGerarGruPessoa(Param(kValidarGerarGruPessoa).GetAsString(), 0) == 1;
    codigoPessoa_ = fw::Trim(Param(kPessoaGerarGruPessoa).GetAsString());
    try {
        fw::ParseIntervalo(codigoPessoa_);
    } catch (const fw::EFiltroInvalido& e) {
        throw fw::EnParam(kPessoaGerarGruPessoa, e.what());
    }
}

void TVornDPGerarGruPessoaContaCtb::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    if (tipoOperacao_ == -1) return;
    if (!ignoraPerguntas_ &&
        fw::nMessageDlg("Deseja realmente efetuar esta operação na reserva das contas contábeis para "
                        "clientes/fornecedores?",
                        fw::TipoDialogo::Confirmacao, {"Sim", "Não"},
                        "TVornDPGerarGruPessoaContaCtb.Confirmar") != 0)
        return;
    // Moving a branch's accounts onto the head office's needs the account-maintenance process; without it the
    // reservations would point away from the accounts the companies use.
    if (tipoOperacao_ == 4 && OpcaoLigadaGerarGruPessoa(GetSessao(), "USAMESMACONTACTBMATFIL") &&
        !fw::AcharClasse(kManutencaoGerarGruPessoa))
        throw fw::ENError(
            "Não é possível arrumar as contas de Matriz/Filial: o processo de manutenção de "
            "contas de clientes e fornecedores não está disponível. Nenhuma alteração foi feita.");
    const auto grupos = GetSessao().GetConexao().ExecuteQuery(
        codigoGrupo_ != 0 ? "SELECT CODIGOGRUPESSOA FROM GRUPESSOA WHERE CODIGOGRUPESSOA = :pGrupo ORDER BY 1"
                          : "SELECT CODIGOGRUPESSOA FROM GRUPESSOA ORDER BY 1",
        codigoGrupo_ != 0 ? std::vector<Variant>{Variant(codigoGrupo_)} : std::vector<Variant>{});
    for (std::size_t i = 0; i < grupos->RecordCount(); ++i) {
        const int grupo = grupos->Valor(i, 0).AsInt();
        if (tipoOperacao_ >= 1 && tipoOperacao_ <= 3)
            GerarGrupo(grupo);
        else if (tipoOperacao_ == 4)
            ArrumarGrupo(grupo);
    }
}

bool TVornDPGerarGruPessoaContaCtb::LerIntervalos(int grupo, Intervalos& intervalos) {
    const auto valores = GetSessao().SQL().PegarValoresCampo(
        "GRUPESSOA", "INTCONTACLIINI,INTCONTACLIFIM,INTCONTAFORINI,INTCONTAFORFIM",
        "CODIGOGRUPESSOA = :pGrupo", {Variant(grupo)});
    if (valores.empty()) return false;
    intervalos = {Int64GerarGruPessoa(valores[0]), Int64GerarGruPessoa(valores[1]),
                  Int64GerarGruPessoa(valores[2]), Int64GerarGruPessoa(valores[3])};
    return true;
}

void TVornDPGerarGruPessoaContaCtb::GerarGrupo(int grupo) {
    auto& sessao = GetSessao();
    {
        const auto valores = sessao.SQL().PegarValoresCampo("OPCAOSISTEMA", "USAINTEGRACAODOSWIN");
        if (valores.empty() || valores[0].IsNull() || fw::Trim(valores[0].AsString()) == "1") {
            Msg(fw::TipoMensagem::Erro,
                "O sistema utiliza integração entre o Morvane DOS e o Morvane Windows. "
                "Dessa forma não sendo possível a geração das contas por este processo.");
            return;
        }
    }
    const bool mesmaConta = OpcaoLigadaGerarGruPessoa(sessao, "USAMESMACONTACTBMATFIL");
    Progresso().Iniciar(2, fmt::format("Gerando contas contábeis grupo {}... ", grupo));
    const auto inicio = fw::TempoInicio();
    Intervalos intervalos;
    if (!LerIntervalos(grupo, intervalos)) {
        Msg(fw::TipoMensagem::Erro,
            fmt::format("Não foi possível carregar os intervalos de cliente/fornecedor do grupo {}. Processo "
                        "cancelado.",
                        grupo));
        return;
    }
    if (GerarDireto(grupo, intervalos, mesmaConta, inicio)) return;
    auto& con = sessao.GetConexao();
    fw::Transacao transacao(con);
    const auto numeros = NumerosNaSelecao(grupo, intervalos);
    const auto selecao = SelecionarPessoas(grupo, mesmaConta, numeros);
    if (selecao.novas == 0) {
        transacao.Desfazer();
        AvisarSemNovas(grupo);
        return;
    }
    NumerarPessoas(grupo, intervalos, mesmaConta, selecao, numeros.has_value());
    ChecarIntervalos(grupo, intervalos);
    const auto incluidas = con.ExecuteDirect(
        "INSERT INTO GRUPESSOACONTACTB (CODIGOGRUPESSOA, CODIGOPESSOA, CONTACTBCLI, CONTACTBFOR) SELECT "
        "CAST(:pGrupo AS SMALLINT), CODIGOPESSOA, CONTACLI, CONTAFOR FROM TMPGERGRUPESSOA WHERE EXISTENTE = "
        "0 AND "
        "CONTACLI IS NOT NULL AND CONTAFOR IS NOT NULL",
        {Variant(grupo)});
    Concluir(transacao, grupo, incluidas, inicio);
}

// Operations 1 and 2 when no new person shares its root (the common case): each new person gets its own pair,
// written straight into the reservations by one statement. Answers false, having changed nothing, when the
// run needs the temporary table: a shared root, exhausted codes, or numbers that may leave an interval (that
// path reports them).
bool TVornDPGerarGruPessoaContaCtb::GerarDireto(int grupo, const Intervalos& in, bool mesmaConta,
                                                const fw::MarcaTempo& inicio) {
    if (tipoOperacao_ != 1 && tipoOperacao_ != 2) return false;
    auto& con = GetSessao().GetConexao();
    fw::Transacao transacao(con);
    const auto numeros = NumerosNaSelecao(grupo, in);
    if (!numeros || (tipoOperacao_ == 2 && !CodigosCabem(in)) || (mesmaConta && RaizDeNovaRepetida(grupo))) {
        transacao.Desfazer();
        return false;
    }
    const auto incluidas = con.ExecuteDirect(
        fmt::format("INSERT INTO GRUPESSOACONTACTB (CODIGOPESSOA, CONTACTBCLI, CONTACTBFOR, CODIGOGRUPESSOA) "
                    "SELECT P.CODIGOPESSOA, {}, CAST(:pGrupo AS SMALLINT) {}",
                    ContasNumeradas(), PessoasSemReserva()),
        {Variant(numeros->cli), Variant(numeros->forn), Variant(grupo)});
    if (incluidas == 0) {
        transacao.Desfazer();
        AvisarSemNovas(grupo);
        return true;
    }
    // From the next free codes the pairs run on in code order: the last one must still fit.
    if (tipoOperacao_ == 1 &&
        (numeros->cli + incluidas - 1 > in.cliFim || numeros->forn + incluidas - 1 > in.forFim)) {
        transacao.Desfazer();
        return false;
    }
    Concluir(transacao, grupo, incluidas, inicio);
    return true;
}

// By code a person's numbers are the intervals' starts plus its code: they fit when the selected persons'
// lowest and highest codes do (reserved persons included: a cheap bound, read from the key).
bool TVornDPGerarGruPessoaContaCtb::CodigosCabem(const Intervalos& in) {
    const auto filtro = fw::FilterInterval("P.CODIGOPESSOA", codigoPessoa_, fw::TipoFiltro::Numerico, true);
    const auto rs = GetSessao().GetConexao().ExecuteQuery(
        fmt::format("SELECT (SELECT MIN(P.CODIGOPESSOA) FROM PESSOA P WHERE 1 = 1{0}), (SELECT "
                    "MAX(P.CODIGOPESSOA) FROM PESSOA P WHERE 1 = 1{0})",
                    filtro));
    if (rs->Valor(0, 0).IsNull()) return true;
    const auto menor = rs->Valor(0, 0).AsInt64();
    const auto maior = rs->Valor(0, 1).AsInt64();
    return menor >= 0 && maior <= in.cliFim - in.cliIni && maior <= in.forFim - in.forIni;
}

// Whether a new person of the run shares its root with another person of the run or with a reserved one:
// one pass over the persons, the roots taken here (roots shared by reserved persons alone change nothing).
// The roots are kept as 64-bit hashes in one sorted array, not as a map of strings: at 200,000 persons the
// map's allocations and scattered nodes cost more than the insert they guard. Equal hashes send the run to
// the temporary-table path, which compares the roots themselves, so two roots that collide only cost time.
// The reserved persons' codes and the persons' roots are two plain reads, neither joined to the other: on
// PostgreSQL, before the persons' statistics are gathered, any join of the two was planned as one index probe
// per person, several times the cost of the read itself.
bool TVornDPGerarGruPessoaContaCtb::RaizDeNovaRepetida(int grupo) {
    auto& con = GetSessao().GetConexao();
    std::vector<std::int64_t> reservadas;
    {
        auto codigos =
            con.Preparar("SELECT CODIGOPESSOA FROM GRUPESSOACONTACTB WHERE CODIGOGRUPESSOA = :pGrupo");
        codigos->BindTodos({Variant(grupo)});
        codigos->Abrir();
        while (codigos->Proximo())
            reservadas.push_back(codigos->GetInt64(0));
    }
    std::sort(reservadas.begin(), reservadas.end());
    // Whether each person is among the selected ones: every person is read, a reserved one counts whatever
    // the selection.
    const auto filtro = fw::FilterInterval("P.CODIGOPESSOA", codigoPessoa_);
    auto pessoas = con.Preparar(
        fmt::format("SELECT P.CODIGOPESSOA, P.TIPOINSCR, P.INSCRFEDERAL, {} FROM PESSOA P "
                    "WHERE P.TIPOINSCR IN (1, 2) AND P.INSCRFEDERAL IS NOT NULL",
                    filtro.empty() ? "1" : fmt::format("CASE WHEN {} THEN 1 ELSE 0 END", filtro)));
    pessoas->Abrir();
    // The hash in the high 63 bits, a new person in the lowest: sorted, a root's persons lie side by side.
    std::vector<std::uint64_t> raizes;
    while (pessoas->Proximo()) {
        const bool nova = !std::binary_search(reservadas.begin(), reservadas.end(), pessoas->GetInt64(0));
        if (nova && pessoas->GetInt64(3) == 0) continue;
        const auto inscricao = pessoas->GetTexto(2);
        const auto raiz = RaizGerarGruPessoa(pessoas->GetInt64(1), inscricao);
        if (!raiz.empty()) raizes.push_back((std::hash<std::string_view>{}(raiz) << 1) | (nova ? 1u : 0u));
    }
    return RaizRepetidaComNovaGerarGruPessoa(std::move(raizes));
}

void TVornDPGerarGruPessoaContaCtb::AvisarSemNovas(int grupo) {
    Msg(fw::TipoMensagem::Aviso,
        fmt::format("Não foram encontrados Clientes/Fornecedores sem reserva de contas contábeis no grupo {}",
                    grupo));
}

// The new reservations are written: a cancel now rolls them back, else they are committed and reported.
void TVornDPGerarGruPessoaContaCtb::Concluir(fw::Transacao& transacao, int grupo, std::int64_t incluidas,
                                             const fw::MarcaTempo& inicio) {
    Progresso().Avancar(1);
    if (Cancelado()) {
        transacao.Desfazer();
        Msg(fw::TipoMensagem::Aviso, "Operação Cancelada pelo usuário.");
        return;
    }
    transacao.Confirmar();
    Progresso().Avancar(1);
    Msg(fw::TipoMensagem::Sucesso,
        fmt::format("Operação Concluída! Incluídas {} novas reservas de contas para o grupo {}", incluidas,
                    grupo));
    Msg(fw::TipoMensagem::Informacao, TempoDecorridoGerarGruPessoa(inicio));
}

// Operations 1 and 2 number the persons as they are selected, as if no root were shared: by code from the
// intervals' starts, or in code order from the next free codes. Shared roots are numbered again afterwards.
// Exhausted codes give no numbers here; the numbering reports them.
std::optional<TVornDPGerarGruPessoaContaCtb::Numeros>
TVornDPGerarGruPessoaContaCtb::NumerosNaSelecao(int grupo, const Intervalos& in) const {
    if (tipoOperacao_ == 2) return Numeros{in.cliIni, in.forIni};
    if (tipoOperacao_ != 1) return std::nullopt;
    const auto& sql = GetSessao().SQL();
    const Variant g(grupo);
    try {
        return Numeros{sql.PegarProximoCodigo("GRUPESSOACONTACTB", "CONTACTBCLI", "CODIGOGRUPESSOA = :pGrupo",
                                              in.cliFim, in.cliIni, {g}),
                       sql.PegarProximoCodigo("GRUPESSOACONTACTB", "CONTACTBFOR", "CODIGOGRUPESSOA = :pGrupo",
                                              in.forFim, in.forIni, {g})};
    } catch (const fw::EnCodigoEsgotado&) {
        return std::nullopt;
    }
}

// The pair of a person numbered as it is selected, from :pCli and :pFor: by code, or in code order.
std::string TVornDPGerarGruPessoaContaCtb::ContasNumeradas() const {
    return tipoOperacao_ == 2
               ? "CAST(:pCli AS BIGINT) + P.CODIGOPESSOA, CAST(:pFor AS BIGINT) + P.CODIGOPESSOA"
               : "CAST(:pCli AS BIGINT) - 1 + ROW_NUMBER() OVER (ORDER BY P.CODIGOPESSOA), "
                 "CAST(:pFor AS BIGINT) - 1 + ROW_NUMBER() OVER (ORDER BY P.CODIGOPESSOA)";
}

// The selected persons without a reservation in group :pGrupo.
std::string TVornDPGerarGruPessoaContaCtb::PessoasSemReserva() const {
    return "FROM PESSOA P WHERE NOT EXISTS (SELECT 1 FROM GRUPESSOACONTACTB G WHERE G.CODIGOGRUPESSOA = "
           ":pGrupo AND G.CODIGOPESSOA = P.CODIGOPESSOA)" +
           fw::FilterInterval("P.CODIGOPESSOA", codigoPessoa_, fw::TipoFiltro::Numerico, true);
}

// The persons without a reservation (and the reserved ones whose root new persons may share), with their
// roots. A CNPJ that is not valid has no root: such a person never shares a pair. Only roots held by more
// than one person are checked: a root of one person shares nothing either way.
TVornDPGerarGruPessoaContaCtb::Selecao
TVornDPGerarGruPessoaContaCtb::SelecionarPessoas(int grupo, bool mesmaConta,
                                                 const std::optional<Numeros>& numeros) {
    auto& con = GetSessao().GetConexao();
    con.ExecuteDirect(kSqlCriarTmpGerarGruPessoa);
    fw::EsvaziarTemporaria(con, "TMPGERGRUPESSOA");
    std::vector<Variant> valores{Variant(grupo)};
    if (numeros) valores.insert(valores.begin(), {Variant(numeros->cli), Variant(numeros->forn)});
    Selecao selecao;
    selecao.novas = con.ExecuteDirect(
        fmt::format("INSERT INTO TMPGERGRUPESSOA (CODIGOPESSOA, EXISTENTE, TIPOINSCR, RAIZ, "
                    "NOMEPESSOA, CONTACLI, CONTAFOR, ORIGEM) SELECT P.CODIGOPESSOA, 0, P.TIPOINSCR, {}, "
                    "{}, {}, 0 {}",
                    // Only the numbering by description reads the name.
                    kRaizGerarGruPessoa, tipoOperacao_ == 3 ? "UPPER(P.NOMEPESSOA)" : "NULL",
                    numeros ? ContasNumeradas() : "NULL, NULL", PessoasSemReserva()),
        valores);
    if (!mesmaConta || selecao.novas == 0) return selecao;
    con.ExecuteDirect(fmt::format("INSERT INTO TMPGERGRUPESSOA (CODIGOPESSOA, EXISTENTE, TIPOINSCR, RAIZ, "
                                  "CONTACLI, CONTAFOR, ORIGEM) SELECT P.CODIGOPESSOA, 1, P.TIPOINSCR, {}, "
                                  "G.CONTACTBCLI, G.CONTACTBFOR, 0 FROM GRUPESSOACONTACTB G JOIN PESSOA P ON "
                                  "P.CODIGOPESSOA = G.CODIGOPESSOA WHERE G.CODIGOGRUPESSOA = :pGrupo AND "
                                  "P.TIPOINSCR IN (1, 2)",
                                  kRaizGerarGruPessoa),
                      {Variant(grupo)});
    if (!RaizCompartilhada()) return selecao;
    const auto cnpjs = con.ExecuteQuery(
        std::string("SELECT T.CODIGOPESSOA, P.INSCRFEDERAL FROM TMPGERGRUPESSOA T JOIN PESSOA P ON "
                    "P.CODIGOPESSOA = T.CODIGOPESSOA WHERE T.TIPOINSCR = 2 AND T.RAIZ IN (") +
        kSqlRaizCompartilhadaGerarGruPessoa + ")");
    bool anuladas = false;
    for (std::size_t i = 0; i < cnpjs->RecordCount(); ++i)
        if (!fw::ValidarCNPJ(cnpjs->Valor(i, 1).AsString())) {
            con.ExecuteDirect("UPDATE TMPGERGRUPESSOA SET RAIZ = NULL WHERE CODIGOPESSOA = :pPessoa",
                              {cnpjs->Valor(i, 0)});
            anuladas = true;
        }
    selecao.raizCompartilhada = !anuladas || RaizCompartilhada();
    return selecao;
}

bool TVornDPGerarGruPessoaContaCtb::RaizCompartilhada() {
    return GetSessao()
               .GetConexao()
               .ExecuteQuery(std::string(kSqlRaizCompartilhadaGerarGruPessoa) + " LIMIT 1")
               ->RecordCount() != 0;
}

// Persons numbered as they were selected keep their numbers unless their root is shared.
void TVornDPGerarGruPessoaContaCtb::NumerarPessoas(int grupo, const Intervalos& in, bool mesmaConta,
                                                   const Selecao& selecao, bool numeradas) {
    auto& con = GetSessao().GetConexao();
    const Variant g(grupo);
    const bool compartilhada = mesmaConta && selecao.raizCompartilhada;
    if (compartilhada) con.ExecuteDirect(kSqlHerdarReservaGerarGruPessoa);
    switch (tipoOperacao_) {
    case 1: {
        if (numeradas && !compartilhada) break;
        const auto& sql = GetSessao().SQL();
        const auto cli = sql.PegarProximoCodigo("GRUPESSOACONTACTB", "CONTACTBCLI",
                                                "CODIGOGRUPESSOA = :pGrupo", in.cliFim, in.cliIni, {g});
        const auto forn = sql.PegarProximoCodigo("GRUPESSOACONTACTB", "CONTACTBFOR",
                                                 "CODIGOGRUPESSOA = :pGrupo", in.forFim, in.forIni, {g});
        // Later persons of a root take the first one's pair, so they use no codes of their own.
        con.ExecuteDirect(
            "UPDATE TMPGERGRUPESSOA SET CONTACLI = CAST(:pCli AS BIGINT) - 1 + R.N, CONTAFOR = "
            "CAST(:pFor AS BIGINT) - 1 + R.N FROM (SELECT T.CODIGOPESSOA, ROW_NUMBER() OVER (ORDER "
            "BY T.CODIGOPESSOA) N FROM (" +
                PorRaizGerarGruPessoa("EXISTENTE = 0 AND ORIGEM = 0") + ") T" +
                (compartilhada ? " WHERE T.RAIZ IS NULL OR T.K = 1" : "") +
                ") R WHERE R.CODIGOPESSOA = TMPGERGRUPESSOA.CODIGOPESSOA",
            {Variant(cli), Variant(forn)});
        break;
    }
    case 2: // numbered by code as they were selected
        break;
    case 3:
        for (const auto& [coluna, classif, ini, fim] :
             {std::tuple{"CONTACLI", "CLASSIFCLIENTE", in.cliIni, in.cliFim},
              std::tuple{"CONTAFOR", "CLASSIFFORNEC", in.forIni, in.forFim}})
            con.ExecuteDirect(
                fmt::format("UPDATE TMPGERGRUPESSOA SET {} = ({}) WHERE EXISTENTE = 0 AND ORIGEM = 0", coluna,
                            ContasDoLadoGerarGruPessoa(
                                classif, validarDescricao_,
                                EmpresasVisiveisGerarGruPessoa(GetSessao(), "A.CODIGOEMPRESA"))),
                {g, Variant(ini), Variant(fim)});
        break;
    default:
        break;
    }
    if (compartilhada) con.ExecuteDirect(kSqlHerdarDaExecucaoGerarGruPessoa);
    if (tipoOperacao_ == 3 && validarDescricao_) AvisarDescricoesEmUso(grupo, in);
}

// Accounts matching a person's name that another company of the group uses under another description: one
// problem line each, for those tried before the account taken (or all when none was taken).
void TVornDPGerarGruPessoaContaCtb::AvisarDescricoesEmUso(int grupo, const Intervalos& in) {
    auto& con = GetSessao().GetConexao();
    const Variant g(grupo);
    struct Problema {
        std::int64_t pessoa;
        int lado;
        std::int64_t conta;
        std::string nome;
    };
    std::vector<Problema> problemas;
    int lado = 0;
    for (const auto& [coluna, classif, ini, fim] :
         {std::tuple{"CONTACLI", "CLASSIFCLIENTE", in.cliIni, in.cliFim},
          std::tuple{"CONTAFOR", "CLASSIFFORNEC", in.forIni, in.forFim}}) {
        const auto rs = con.ExecuteQuery(
            fmt::format(
                "SELECT DISTINCT T.CODIGOPESSOA, A.CONTACTB, T.NOMEPESSOA FROM TMPGERGRUPESSOA T JOIN "
                "PLANOESPEC A ON UPPER(A.DESCRCONTA) = T.NOMEPESSOA JOIN CFGEMPRESAGEM AF ON "
                "AF.CODIGOEMPRESA = A.CODIGOEMPRESA AND AF.USAGRUPESSOAPADRAO = '1' JOIN CFGPLANOESPEC AC ON "
                "AC.CODIGOEMPRESA = A.CODIGOEMPRESA AND AC.{1} = A.CLASSIFCONTA AND AC.CODIGOGRUPESSOA = "
                ":pGrupo WHERE T.EXISTENTE = 0 AND T.ORIGEM = 0 AND A.CONTACTB BETWEEN :pIni AND :pFim AND "
                "(T.{0} IS NULL OR A.CONTACTB < T.{0}) AND EXISTS (SELECT 1 FROM PLANOESPEC X JOIN "
                "CFGPLANOESPEC XC ON XC.CODIGOEMPRESA = X.CODIGOEMPRESA AND XC.CODIGOGRUPESSOA = :pGrupo "
                "JOIN "
                "CFGEMPRESAGEM XF ON XF.CODIGOEMPRESA = X.CODIGOEMPRESA AND XF.USAGRUPESSOAPADRAO = '1' "
                "WHERE X.CONTACTB = A.CONTACTB AND UPPER(X.DESCRCONTA) <> T.NOMEPESSOA){2}",
                coluna, classif, EmpresasVisiveisGerarGruPessoa(GetSessao(), "A.CODIGOEMPRESA")),
            {g, Variant(ini), Variant(fim)});
        for (std::size_t i = 0; i < rs->RecordCount(); ++i)
            problemas.push_back(
                {rs->Valor(i, 0).AsInt64(), lado, rs->Valor(i, 1).AsInt64(), rs->Valor(i, 2).AsString()});
        ++lado;
    }
    std::sort(problemas.begin(), problemas.end(), [](const Problema& a, const Problema& b) {
        return std::tie(a.pessoa, a.lado, a.conta) < std::tie(b.pessoa, b.lado, b.conta);
    });
    for (const auto& p : problemas) {
        const auto uso = con.ExecuteQuery(
            "SELECT P.CODIGOEMPRESA, P.CONTACTB, UPPER(P.DESCRCONTA) FROM PLANOESPEC P JOIN CFGPLANOESPEC C "
            "ON "
            "C.CODIGOEMPRESA = P.CODIGOEMPRESA AND C.CODIGOGRUPESSOA = :pGrupo JOIN CFGEMPRESAGEM F ON "
            "F.CODIGOEMPRESA = P.CODIGOEMPRESA AND F.USAGRUPESSOAPADRAO = '1' WHERE UPPER(P.DESCRCONTA) <> "
            ":pDescr AND P.CONTACTB = :pConta ORDER BY P.CODIGOEMPRESA",
            {g, Variant(p.nome), Variant(p.conta)});
        if (uso->RecordCount() == 0) continue;
        // A company the user may not see is not named.
        if (!GetSessao().EmpresaPermitida(uso->Valor(0, 0).AsInt64())) {
            MsgTree(
                fw::TipoMensagem::Inconsistencia,
                fmt::format("Problema na Conta: {} - {} usada por outra Empresa do grupo", p.conta, p.nome));
            continue;
        }
        MsgTree(fw::TipoMensagem::Inconsistencia,
                fmt::format("Problema na Conta: {} - {} usada por Empresa: {} na Conta: {} - {}", p.conta,
                            p.nome, uso->Valor(0, 0).AsInt(), uso->Valor(0, 1).AsInt64(),
                            uso->Valor(0, 2).AsString()));
    }
}

// New numbers must lie inside their intervals; the message names the side that does not.
void TVornDPGerarGruPessoaContaCtb::ChecarIntervalos(int grupo, const Intervalos& in) {
    const auto rs = GetSessao().GetConexao().ExecuteQuery(
        "SELECT CONTACLI, CONTAFOR FROM TMPGERGRUPESSOA WHERE EXISTENTE = 0 AND ORIGEM <> 1 AND CONTACLI IS "
        "NOT "
        "NULL AND CONTAFOR IS NOT NULL AND (CONTACLI < :pCliIni OR CONTACLI > :pCliFim OR CONTAFOR < "
        ":pForIni OR "
        "CONTAFOR > :pForFim) ORDER BY CODIGOPESSOA",
        {Variant(in.cliIni), Variant(in.cliFim), Variant(in.forIni), Variant(in.forFim)});
    if (rs->RecordCount() == 0) return;
    const auto cli = rs->Valor(0, 0).AsInt64();
    const bool clienteFora = cli < in.cliIni || cli > in.cliFim;
    const auto valor = clienteFora ? cli : rs->Valor(0, 1).AsInt64();
    throw fw::ENError(fmt::format("Operação Cancelada! Os intervalos de numeração de Contas Contábeis para "
                                  "Clientes/Fornecedores do Grupo: "
                                  "{} estourou. Atenção: Verificar o Cadastro \"Grupo de "
                                  "Clientes/Fornecedores\"\r\nPróximo Valor de {}: "
                                  "\"{}\" Intervalo: \"{} - {}\"",
                                  grupo, clienteFora ? "Cliente" : "Fornecedor", valor,
                                  clienteFora ? in.cliIni : in.forIni, clienteFora ? in.cliFim : in.forFim));
}

void TVornDPGerarGruPessoaContaCtb::ArrumarGrupo(int grupo) {
    auto& sessao = GetSessao();
    auto& con = sessao.GetConexao();
    const auto inicio = fw::TempoInicio();
    const bool mesmaConta = OpcaoLigadaGerarGruPessoa(sessao, "USAMESMACONTACTBMATFIL");
    const auto rs = con.ExecuteQuery(
        "SELECT P.CODIGOPESSOA, P.TIPOINSCR, P.INSCRFEDERAL, G.CONTACTBCLI, G.CONTACTBFOR FROM PESSOA P JOIN "
        "GRUPESSOACONTACTB G ON G.CODIGOPESSOA = P.CODIGOPESSOA WHERE G.CODIGOGRUPESSOA = :pGrupo" +
            fw::FilterInterval("P.CODIGOPESSOA", codigoPessoa_, fw::TipoFiltro::Numerico, true) +
            " ORDER BY P.INSCRFEDERAL, P.CODIGOPESSOA",
        {Variant(grupo)});
    Progresso().Iniciar(static_cast<std::int64_t>(rs->RecordCount()),
                        "Arrumando contas contábeis para Matriz/Filial... ");
    struct Referencia {
        std::int64_t cli, forn;
    };
    std::map<std::string, Referencia> referencias;
    std::optional<Intervalos> intervalos;
    int corrigidas = 0;
    for (std::size_t i = 0; i < rs->RecordCount() && !Cancelado(); ++i) {
        Progresso().Avancar(1);
        const auto pessoa = rs->Valor(i, 0).AsInt64();
        const int tipo = rs->Valor(i, 1).IsNull() ? 0 : rs->Valor(i, 1).AsInt();
        const auto inscr = rs->Valor(i, 2).IsNull() ? std::string() : rs->Valor(i, 2).AsString();
        const auto cli = Int64GerarGruPessoa(rs->Valor(i, 3));
        const auto forn = Int64GerarGruPessoa(rs->Valor(i, 4));
        const bool raizValida = tipo == 2 && fw::ValidarCNPJ(inscr) && inscr.size() >= 12 &&
                                inscr[11] == '0' && inscr.substr(0, 10) != "00.000.000";
        // A company number that does not give a root is only recorded, never compared.
        if (tipo == 2 && !raizValida) {
            referencias.try_emplace(inscr, Referencia{cli, forn});
            continue;
        }
        const auto chave = raizValida ? inscr.substr(0, 10) : inscr;
        const auto ref = referencias.find(chave);
        if (ref == referencias.end()) {
            referencias.emplace(chave, Referencia{cli, forn});
            continue;
        }
        std::int64_t novoCli = ref->second.cli, novoFor = ref->second.forn;
        if (!mesmaConta) {
            if (cli != ref->second.cli && forn != ref->second.forn) continue;
            if (!intervalos) {
                Intervalos lidos;
                if (!LerIntervalos(grupo, lidos)) {
                    Msg(fw::TipoMensagem::Erro,
                        "Não foi possível carregar os intervalos de cliente/fornecedor do "
                        "grupo especificado. Processo cancelado.");
                    return;
                }
                intervalos = lidos;
            }
            // The first code of each interval no reservation of the group uses.
            try {
                const auto& sql = sessao.SQL();
                novoCli = sql.PegarCodigoVago("GRUPESSOACONTACTB", "CONTACTBCLI", "CODIGOGRUPESSOA = :pGrupo",
                                              intervalos->cliIni, intervalos->cliFim, {Variant(grupo)});
                novoFor = sql.PegarCodigoVago("GRUPESSOACONTACTB", "CONTACTBFOR", "CODIGOGRUPESSOA = :pGrupo",
                                              intervalos->forIni, intervalos->forFim, {Variant(grupo)});
            } catch (const std::exception& e) {
                const int no = MsgTree(fw::TipoMensagem::Erro,
                                       fmt::format("Não foi possível corrigir as contas contábeis para "
                                                   "Cliente/Fornecedor: {}",
                                                   pessoa));
                MsgTree(fw::TipoMensagem::Erro, std::string("Erro: ") + e.what());
                ControleMensagem().MarcarFalha(no);
                continue;
            }
        }
        CorrigirPessoa(grupo, pessoa, novoCli, novoFor, cli, forn, mesmaConta, corrigidas);
    }
    Msg(fw::TipoMensagem::Informacao,
        corrigidas != 0
            ? fmt::format("Operação Concluída! Corrigido {} Contas Contábeis para Cliente/Fornecedor.",
                          corrigidas)
            : std::string("Operação Concluída! Nenhuma Conta Contábil para Cliente/Fornecedor precisou "
                          "ser corrigida."));
    Msg(fw::TipoMensagem::Informacao, TempoDecorridoGerarGruPessoa(inicio));
}

// One person's reservation in its own transaction; with shared accounts, every company holding the person's
// old account has it moved to the new one. Only committed corrections are counted.
void TVornDPGerarGruPessoaContaCtb::CorrigirPessoa(int grupo, std::int64_t pessoa, std::int64_t cli,
                                                   std::int64_t forn, std::int64_t cliAntiga,
                                                   std::int64_t forAntiga, bool mesmaConta, int& corrigidas) {
    auto& con = GetSessao().GetConexao();
    std::optional<int> ultimaEmpresa;
    try {
        fw::Transacao transacao(con);
        const auto afetadas = con.ExecuteDirect(
            "UPDATE GRUPESSOACONTACTB SET CONTACTBCLI = :pCli, CONTACTBFOR = :pFor WHERE CODIGOGRUPESSOA = "
            ":pGrupo AND CODIGOPESSOA = :pPessoa",
            {Variant(cli), Variant(forn), Variant(grupo), Variant(pessoa)});
        if (mesmaConta) {
            for (const auto& [antiga, nova] : {std::pair{cliAntiga, cli}, std::pair{forAntiga, forn}}) {
                if (antiga == nova) continue;
                const auto empresas = con.ExecuteQuery("SELECT E.CODIGOEMPRESA FROM EMPRESA E JOIN "
                                                       "PLANOESPEC P ON P.CODIGOEMPRESA = E.CODIGOEMPRESA "
                                                       "AND P.CONTACTB = :pConta JOIN CFGPLANOESPEC CP ON "
                                                       "CP.CODIGOEMPRESA = E.CODIGOEMPRESA AND "
                                                       "CP.CODIGOGRUPESSOA = :pGrupo JOIN CFGEMPRESAGEM C ON "
                                                       "C.CODIGOEMPRESA = E.CODIGOEMPRESA AND "
                                                       "C.USAGRUPESSOAPADRAO = '1' ORDER BY E.CODIGOEMPRESA",
                                                       {Variant(antiga), Variant(grupo)});
                for (std::size_t i = 0; i < empresas->RecordCount(); ++i) {
                    const int empresa = empresas->Valor(i, 0).AsInt();
                    ultimaEmpresa =
                        MsgTree(fw::TipoMensagem::Informacao,
                                fmt::format("Empresa: {} verificando conta contábil {}", empresa, antiga));
                    auto dm = fw::CriarDMNovo(kManutencaoGerarGruPessoa, this);
                    auto& manutencao = dynamic_cast<fw::TnDMPowerParam&>(*dm);
                    manutencao.Param("pCodigoEmpresa").SetAsString(std::to_string(empresa));
                    manutencao.Param("pCodigoPessoa").SetAsString(std::to_string(pessoa));
                    manutencao.Param("pContaCtb").SetAsString(std::to_string(antiga));
                    manutencao.Param("pAlterarDescricao").SetAsString("0");
                    manutencao.Executar();
                }
            }
        }
        transacao.Confirmar();
        corrigidas += static_cast<int>(afetadas);
    } catch (const std::exception& e) {
        const int pai = ultimaEmpresa.value_or(fw::TnControleMensagem::Raiz);
        const int no = MsgTree(
            fw::TipoMensagem::Erro,
            fmt::format("Não foi possível corrigir as contas contábeis para Cliente/Fornecedor: {}", pessoa),
            pai);
        MsgTree(fw::TipoMensagem::Erro, std::string("Erro: ") + e.what(), pai);
        ControleMensagem().MarcarFalha(ultimaEmpresa.value_or(no));
    }
}

static const fw::RegistrarClasse<TVornDPGerarGruPessoaContaCtb> regDPGerarGruPessoaContaCtb{
    kClasseGerarGruPessoa, "TnDMPowerParam", fw::AcoesDoProcesso(kDeclGerarGruPessoa, kClasseGerarGruPessoa)};

} // namespace vorn
