/*
 * Merges the duplicated accounts of a company's chart into one. ExecutarProcesso drives it: it
 * checks the user's right, fills the result grid with the accounts that match the parameters,
 * labels where they come from, and asks which one stays. After a confirmation,
 * CentralizarContasDuplicadas does the writing in one transaction. There the order of steps
 * matters: opening balances are summed first, then ConversaoTrocaPlano moves the remaining
 * references, and the old accounts and their stored balances are deleted last. The grid is the
 * shared state between listing, labelling and choosing.
 */
#include "core/chart_conversion/VornDPArrumarContaCtbDuplicada_U.h"

#include "core/chart_conversion/ConversaoTrocaPlano.h"
#include "entries/managerial_balances/SaldoCtbMensal.h"
#include "framework/base/Decimal.h"
#include "framework/base/Erros.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Filtros.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/Registro.h"
#include "framework/session/Dialogo.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <tuple>

namespace vorn {
namespace {

using fw::TipoCampo;
using fw::Variant;

// The aliases and the result name here are the keys that Param and Resultado look up below, so a
// rename has to be made in both places. The menu entry has controlaDireito off, and
// ExecutarProcesso tests the chart right itself.
const fw::DeclaracaoProcesso kDeclDPArrumarContaCtbDuplicada{
    .caption = "Arrumar Contas Contábeis Duplicadas",
    .itens = {{.alias = "pCodigoEmpresa", .dicionario = "CODIGOEMPRESA", .requerido = true},
              {.alias = "pClassifConta", .caption = "Classificação", .requerido = true},
              {.alias = "pDescrConta", .caption = "Descrição", .requerido = true}},
    .resultados =
        {{.nome = "cdsContaDuplicada",
          .campos =
              {{.nome = "CONTACTB", .tipo = TipoCampo::Largeint, .caption = "Conta Ctb"},
               {.nome = "DESCRCONTA", .tipo = TipoCampo::String, .tamanho = 50, .caption = "Descrição"},
               {.nome = "CLASSIFCONTA", .tipo = TipoCampo::String, .tamanho = 30, .caption = "Classificação"},
               {.nome = "Origem", .tipo = TipoCampo::String, .tamanho = 30, .caption = "Origem da Conta"}}}},
    .menus = {{.categoria = "40 Utilitários\\100 Plano de Contas",
               .caption = "Arrumar Contas Contábeis Duplicadas",
               .ordem = 11,
               .controlaDireito = false}},
};

constexpr const char* kPrefixoErroACD = "Não foi possível arrumar as contas contábeis duplicadas!.\r\n";

// Joins the codes with a semicolon after each one, the list form handed to
// FiltroIntervaloVinculado: 10 and 25 give "10;25;". An empty vector gives an empty string.
std::string ListaContasACD(const std::vector<std::int64_t>& contas) {
    std::string r;
    for (auto c : contas)
        r += fmt::format("{};", c);
    return r;
}

// Opening balances of every listed account, summed per establishment, currency and entry type into the
// chosen one; a group summing to zero leaves no row.
void SomarSaldosImplantadosACD(fw::Conexao& con, int empresa, std::int64_t escolhida,
                               const std::vector<std::int64_t>& todas, std::int64_t usuario) {
    fw::Valores valores{Variant(empresa)};
    // The filter text and the value list belong together: the company is already in the list when
    // the filter is built, and the same list is then bound to the query.
    const auto filtro = fw::FiltroIntervaloVinculado("CONTACTB", ListaContasACD(todas), valores);
    const auto rs =
        fw::ExecutarSQL(con,
                        "SELECT CODIGOESTAB, CODIGOMOEDA, TIPOLANCAMENTO, CONTACTB, DATASALDO, "
                        "NATUREZASALDO, VALORSALDO FROM IMPLSALDOCTB WHERE CODIGOEMPRESA = :pEmpresa" +
                            filtro + " ORDER BY CODIGOESTAB, CODIGOMOEDA, TIPOLANCAMENTO, CONTACTB",
                        valores);
    using Grupo = std::tuple<Variant, Variant, Variant>;
    // Groups are found by comparing a row with the last group alone, with no map. That works
    // because the query sorts by the same three columns, so rows of one group arrive side by side;
    // without that order a group would be split in two and inserted twice.
    std::vector<std::pair<Grupo, std::pair<fw::Decimal, Variant>>> grupos;
    for (const auto& l : rs->Linhas()) {
        Grupo g{l[0], l[1], l[2]};
        const auto valor = l[6].IsNull() ? fw::Decimal() : l[6].AsDecimal();
        // A null value counts as zero and a null nature as positive, so incomplete rows do not
        // stop the merge.
        const auto sinal = l[5].IsNull() ? 1 : l[5].AsInt();
        if (grupos.empty() || !(grupos.back().first == g)) grupos.push_back({g, {fw::Decimal(), l[4]}});
        // The stored value has its sign in a separate column, so it is applied before adding. With
        // 100 of nature 1 on account 10 and 150 of nature -1 on account 20, the total is -50,
        // which goes back as value 50 with nature -1.
        grupos.back().second.first += sinal < 0 ? -valor : valor;
        // The date is overwritten by each row, so the group ends with the date of its highest
        // account code, the last sort column.
        grupos.back().second.second = l[4];
    }
    // The old rows, those of the chosen account included, go before the inserts. Otherwise the
    // chosen account's previous balance would remain beside a total that already contains it.
    fw::Valores vDel{Variant(empresa)};
    const auto filtroDel = fw::FiltroIntervaloVinculado("CONTACTB", ListaContasACD(todas), vDel);
    fw::ExecutarSQLDireto(con, "DELETE FROM IMPLSALDOCTB WHERE CODIGOEMPRESA = :pEmpresa" + filtroDel, vDel);
    for (const auto& [g, soma] : grupos) {
        const auto& [total, data] = soma;
        if (total.IsZero()) continue;
        fw::ExecutarSQLDireto(
            con,
            "INSERT INTO IMPLSALDOCTB (CODIGOEMPRESA, CODIGOESTAB, CODIGOMOEDA, TIPOLANCAMENTO, CONTACTB, "
            "DATASALDO, NATUREZASALDO, VALORSALDO, ORIGEMDADO, CODIGOUSUARIO, DATAHORAIMPLSALDOCTB) VALUES "
            "(:pEmpresa, :pEstab, :pMoeda, :pTipo, :pConta, :pData, :pNatureza, :pValor, 1, :pUsuario, "
            ":pAgora)",
            {Variant(empresa), std::get<0>(g), std::get<1>(g), std::get<2>(g), Variant(escolhida), data,
             Variant(total.Sign() < 0 ? -1 : 1), Variant(total.Abs()), Variant(usuario),
             Variant(fw::DataHora::Agora())});
    }
}

} // namespace

void CentralizarContasDuplicadas(fw::Sessao& sessao, int empresa, std::int64_t escolhida,
                                 const std::vector<std::int64_t>& outras) {
    auto& con = sessao.GetConexao();
    const auto usuario = sessao.GetUsuario().codigo;
    try {
        // Everything up to Confirmar stands or falls together. An exception on the way destroys
        // the transaction unconfirmed, which undoes the summed balances as well.
        fw::Transacao tr(con);
        auto todas = outras;
        todas.push_back(escolhida);
        // Summing comes before the conversion because afterwards the other accounts hold no
        // opening balances. If the conversion met them, two accounts with a balance in the same
        // establishment, currency and entry type would collide on the chosen one.
        SomarSaldosImplantadosACD(con, empresa, escolhida, todas, usuario);
        std::vector<ParTrocaPlano> pares;
        // The chosen account is skipped even if the caller left it in the list; a pair from it to
        // itself would lead to its own deletion further down.
        for (auto c : outras)
            if (c != escolhida) pares.push_back({.ContaCtb = c, .NovaContaCtb = escolhida});
        ConversaoTrocaPlano conversao(sessao, empresa, OperacaoLctoCtb::Conta);
        conversao.Executar(pares);
        // The conversion reports refusals in a collection, so they have to be turned into an
        // exception here. The text gathers all of them, one per line, so that the user sees the
        // whole set at once.
        if (!conversao.Inconsistencias().empty()) {
            std::string linhas;
            for (const auto& [chave, linha] : conversao.Inconsistencias())
                linhas += "\r\n" + linha;
            throw fw::ENError("As contas não podem ser centralizadas:" + linhas);
        }
        // The accounts leave the chart after the conversion has moved what pointed to them, and
        // the description rows go before the account row they describe.
        for (const auto& p : pares) {
            for (const char* tabela : {"PLANOESPECDESCR", "PLANOESPEC"})
                fw::ExecutarSQLDireto(con,
                                      fmt::format("DELETE FROM {} WHERE CODIGOEMPRESA = :pEmpresa AND "
                                                  "CONTACTB = :pConta",
                                                  tabela),
                                      {Variant(empresa), Variant(p.ContaCtb)});
        }
        // Stored balance rows the entries' move emptied name the removed accounts no more.
        GarantirSaldosCtb(con, empresa);
        // Clears the three stored balance tables for the old accounts, after GarantirSaldosCtb has
        // run, and inside the same transaction.
        for (const auto& p : pares)
            for (const char* tabela : {"SALDOCTB", "SALDOCTBMENSAL", "SALDOCTBMENSALHIST"})
                fw::ExecutarSQLDireto(con,
                                      fmt::format("DELETE FROM {} WHERE CODIGOEMPRESA = :pEmpresa AND "
                                                  "CONTACTB = :pConta",
                                                  tabela),
                                      {Variant(empresa), Variant(p.ContaCtb)});
        tr.Confirmar();
    } catch (const std::exception& e) {
        // Failures of every step, the list of refusals above included, reach the caller as one
        // ENError with the same opening sentence. The transaction has already been destroyed when
        // this handler runs.
        throw fw::ENError(kPrefixoErroACD + std::string(e.what()));
    }
}

TVornDPArrumarContaCtbDuplicada::TVornDPArrumarContaCtbDuplicada(fw::Sessao& s)
    : TnDMPowerParam(s, kDeclDPArrumarContaCtbDuplicada) {}

void TVornDPArrumarContaCtbDuplicada::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    const int empresa = Param("pCodigoEmpresa").GetAsInteger();
    // The chart register's right: the merge deletes accounts of the chart.
    if (GetSessao().Direitos().PegarDireito("actTVornDMPlanoEspec") !=
        fw::TnDMDireitoUsuario::DireitoConcedido)
        throw fw::ENError("Usuário sem direito de alterar o plano de contas.");
    // The order of these two calls matters: the first rebuilds the grid with a default origin, the
    // second overwrites that origin on the reserved accounts.
    ListarDuplicadas(empresa);
    MarcarReservadas(empresa);
    auto& ds = Resultado("cdsContaDuplicada");
    // One row alone has nothing to be merged with, so a single match ends the run just as no match
    // does.
    if (ds.RecordCount() < 2) {
        MsgTree(1, "Nenhuma conta contábil duplicada encontrada.");
        return;
    }
    // The two vectors are filled in step, so the position picked in the list box is also the index
    // of the account code.
    std::vector<std::string> opcoes;
    std::vector<std::int64_t> contas;
    for (ds.First(); !ds.Eof(); ds.Next()) {
        contas.push_back(ds.FieldByName("CONTACTB").AsInt64());
        opcoes.push_back(
            fmt::format("{} - {} - {} - {}", contas.back(), ds.FieldByName("DESCRCONTA").AsString(),
                        ds.FieldByName("CLASSIFCONTA").AsString(), ds.FieldByName("Origem").AsString()));
    }
    int escolhido = 0;
    // Closing the box without a choice ends the run with no change. The range test guards the
    // index before it is used on the vector.
    if (!fw::nInputQueryListBox("Escolha a conta contábil válida:", "Alterar", opcoes, escolhido,
                                "ArrumarContaCtbDuplicadaEscolha") ||
        escolhido < 0 || escolhido >= static_cast<int>(contas.size()))
        return;
    const auto escolhida = contas[static_cast<std::size_t>(escolhido)];
    // Zero is the position of "Sim" in the button list; any other answer leaves the chart as it
    // is.
    if (fw::nMessageDlg(
            fmt::format("Deseja realmente centralizar o movimento na conta contábil {}? As demais "
                        "contas contábeis duplicadas serão apagadas.",
                        escolhida),
            fw::TipoDialogo::Confirmacao, {"Sim", "Não"}, "ArrumarContaCtbDuplicadaConfirma") != 0)
        return;
    std::vector<std::int64_t> outras;
    for (auto c : contas)
        if (c != escolhida) outras.push_back(c);
    // Reached after both dialogs, so a cancelled run does not get this far.
    TomarEmpresaDaExecucao(empresa);
    CentralizarContasDuplicadas(GetSessao(), empresa, escolhida, outras);
    MsgTree(5, fmt::format("Movimento centralizado na conta contábil {}: {} conta(s) apagada(s).", escolhida,
                           outras.size()));
}

void TVornDPArrumarContaCtbDuplicada::ListarDuplicadas(int empresa) {
    auto& ds = Resultado("cdsContaDuplicada");
    ds.EmptyDataSet();
    // The classification is a LIKE pattern typed by the user: "1.1%" takes the whole branch, while
    // text without a wildcard matches that classification alone. The description has to be equal.
    // Sorting by code gives the choice list a stable order.
    const auto rs = fw::ExecutarSQL(GetSessao().GetConexao(),
                                    "SELECT CONTACTB, DESCRCONTA, CLASSIFCONTA FROM PLANOESPEC WHERE "
                                    "CODIGOEMPRESA = :pCodigoEmpresa AND TIPOCONTA = 2 AND CLASSIFCONTA LIKE "
                                    ":pClassif AND DESCRCONTA = :pDescricao ORDER BY CONTACTB",
                                    {Variant(empresa), Variant(Param("pClassifConta").GetAsString()),
                                     Variant(Param("pDescrConta").GetAsString())});
    for (const auto& l : rs->Linhas()) {
        ds.Append();
        ds.FieldByName("CONTACTB").SetValue(l[0]);
        ds.FieldByName("DESCRCONTA").SetValue(l[1]);
        ds.FieldByName("CLASSIFCONTA").SetValue(l[2]);
        ds.FieldByName("Origem").SetValue(Variant("Conta Cadastrada Manualmente"));
        ds.Post();
    }
}

// Relabels the accounts that a CONTACTBCLI or CONTACTBFOR column refers to. The label informs the
// user's choice and excludes nothing: a reserved account can be kept or merged away like the
// others.
void TVornDPArrumarContaCtbDuplicada::MarcarReservadas(int empresa) {
    auto& con = GetSessao().GetConexao();
    const fw::TnDMSQLDataSet sql(con);
    const auto usa =
        sql.PegarValorCampo("CFGEMPRESAGEM", "USAGRUPESSOAPADRAO", "CODIGOEMPRESA = :p", {Variant(empresa)});
    // The flag decides which table is searched: "1" means the reservations sit with the group,
    // while null or another value means they sit with the company.
    const bool porGrupo = !usa.IsNull() && usa.AsString() == "1";
    Variant grupo;
    if (porGrupo)
        grupo =
            sql.PegarValorCampo("CFGPLANOESPEC", "CODIGOGRUPESSOA", "CODIGOEMPRESA = :p", {Variant(empresa)});
    auto& ds = Resultado("cdsContaDuplicada");
    for (ds.First(); !ds.Eof(); ds.Next()) {
        const Variant conta(ds.FieldByName("CONTACTB").AsInt64());
        const bool reservada =
            porGrupo ? sql.PegarTemRegistro("GRUPESSOACONTACTB", "CODIGOGRUPESSOA",
                                            "CODIGOGRUPESSOA = :g AND (CONTACTBCLI = :c OR CONTACTBFOR = :c)",
                                            {grupo, conta})
                     : sql.PegarTemRegistro("PESSOACONTACTB", "CODIGOEMPRESA",
                                            "CODIGOEMPRESA = :e AND (CONTACTBCLI = :c OR CONTACTBFOR = :c)",
                                            {Variant(empresa), conta});
        if (!reservada) continue;
        ds.Edit();
        ds.FieldByName("Origem").SetValue(
            Variant(porGrupo ? "Conta Reservada no Grupo" : "Conta Reservada na Empresa"));
        ds.Post();
    }
}

// Registration makes the process available by its class name. It reads the declaration during
// static initialization, so it has to stay below it in this file.
static const fw::RegistrarClasse<TVornDPArrumarContaCtbDuplicada> regDPArrumarContaCtbDuplicada{
    "TVornDPArrumarContaCtbDuplicada", "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPArrumarContaCtbDuplicada, "TVornDPArrumarContaCtbDuplicada")};

} // namespace vorn
