/*
 * Builds a ledger of accounting entries split by activity, grouped on two levels: accounts within
 * activities, or activities within accounts. A run copies the parameters into one Execucao, may
 * replace the named accounts by their analytic ones, and then reads the lines of the period and
 * the sums before it. One pass over the sorted lines writes titles, opening balances, entries with
 * a running balance and closing balances into memory, and the result set is filled at the end. The
 * row commands work from the entry key of the current row and afterwards offer to run the query
 * again, because the balances depend on the entries before them.
 */
#include "core/entry_utilities/consultations/VornDPConsultaRazaoAtiv_U.h"

#include "core/entry_utilities/AbrirLctoCtb.h"

#include "framework/accounting/CfgPlanoEspec.h"
#include "framework/accounting/FiltroLctoCtbAtivo.h"
#include "framework/accounting/HistoricoTexto.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/base/Formato.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Conexao.h"
#include "framework/db/Filtros.h"
#include "framework/db/RowSet.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Dialogo.h"
#include "framework/session/Sessao.h"
#include "framework/siblings/TnApelidoEstab.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace vorn {
namespace {

using fw::Decimal;
using fw::TipoCampo;
using fw::TipoItemParam;
using fw::Variant;

constexpr const char* kClasseDPConsultaRazaoAtiv = "TVornDPConsultaRazaoAtiv";
// The declaration and each lookup of the result set share this name, so they have to change
// together.
constexpr const char* kResultadoRazaoAtiv = "nClientDataSet";
// The journal-entry module's tag and the origin of a new entry typed from a line.
constexpr const char* kTagRazaoAtiv = "Individual";
constexpr const char* kOrigemNovoRazaoAtiv = "CB";
// Asked after a row's entry was opened or a new one was based on it, since either may change
// balances already listed.
constexpr const char* kMsgCalcSaldosRazaoAtiv =
    "Os lançamentos podem ter sido alterados. Deseja consultar o razão novamente para atualizar os saldos?";
// The part before the semicolon formats positive values and the part after it negative ones, which
// drops the minus sign and turns the letter. With the debit mask 150.5 ends in D and -150.5 ends
// in C; the credit mask swaps the letters.
constexpr const char* kMascaraDebitoRazaoAtiv = "#,##0.00D;#,##0.00C";
constexpr const char* kMascaraCreditoRazaoAtiv = "#,##0.00C;#,##0.00D";

fw::CampoResultado CampoTextoRazaoAtiv(std::string nome, int tamanho, std::string caption = {}) {
    return {.nome = std::move(nome),
            .tipo = TipoCampo::String,
            .tamanho = tamanho,
            .caption = std::move(caption)};
}

fw::CampoResultado CampoValorRazaoAtiv(std::string nome, std::string caption) {
    return {.nome = std::move(nome),
            .tipo = TipoCampo::FMTBcd,
            .tamanho = 18,
            .escala = 2,
            .caption = std::move(caption)};
}

fw::ItemParam InclusaoRazaoAtiv(std::string alias, std::string dicionario, int posicao) {
    return {.alias = std::move(alias),
            .tipo = TipoItemParam::Inclusao,
            .dicionario = std::move(dicionario),
            .posicao = posicao};
}

// The aliases here are the keys ExecutarProcesso reads with Param, and the result's fields are
// filled by position through ColunaRazaoAtiv. Renaming an item or moving a field therefore needs
// the same change in the code below.
const fw::DeclaracaoProcesso kDeclDPConsultaRazaoAtiv{
    .caption = "Razão de Contas Contábeis por Atividade",
    .itens = {{.alias = "pListarContaSint", .tipo = TipoItemParam::Oculto, .padrao = "0", .posicao = 1},
              InclusaoRazaoAtiv("pCodigoEmpresa", "CODIGOEMPRESA", 2),
              {.alias = "pDataInicial",
               .caption = "Data Inicial",
               .tipo = TipoItemParam::Data,
               .dicionario = "DICDATA",
               .requerido = true,
               .posicao = 3},
              {.alias = "pDataFinal",
               .caption = "Data Final",
               .tipo = TipoItemParam::Data,
               .dicionario = "DICDATA",
               .requerido = true,
               .posicao = 4},
              {.alias = "pTipoMesclarPlano",
               .caption = "Tipo de Mescla para Planos",
               .hint = "Informe o tipo de agrupamento referente as datas",
               .tipo = TipoItemParam::Combo,
               .padrao = "1",
               .requerido = true,
               .listaValores = "Atividade X Plano Contábil=1;Plano Contábil X Atividade=2",
               .posicao = 5},
              InclusaoRazaoAtiv("pAtividade", "CODIGOATIVDIF", 6),
              InclusaoRazaoAtiv("pContaCtb", "CONTACTB", 7),
              InclusaoRazaoAtiv("pCodigoEstab", "CODIGOESTAB", 8),
              {.alias = "pValorMin", .caption = "Valor Mínimo", .tipo = TipoItemParam::Valor, .posicao = 9},
              {.alias = "pValorMax", .caption = "Valor Máximo", .tipo = TipoItemParam::Valor, .posicao = 10},
              {.alias = "pNumDocumento",
               .caption = "Número Documento",
               .tipo = TipoItemParam::Texto,
               .posicao = 11},
              InclusaoRazaoAtiv("pCodigoHist", "CODIGOHISTCTB", 12),
              {.alias = "pComplementoHist",
               .caption = "Complemento Histórico",
               .tipo = TipoItemParam::Texto,
               .posicao = 13},
              InclusaoRazaoAtiv("pCodigoUsuario", "CODIGOUSUARIO", 14),
              InclusaoRazaoAtiv("pCodigoOrigLctoCtb", "CODIGOORIGLCTOCTB", 15),
              InclusaoRazaoAtiv("pCodigoLoteCtb", "CODIGOLOTECTB", 16),
              {.alias = "pOrdem",
               .caption = "Ordenar",
               .hint = "Informe a ordem dos lançamentos gerenciais",
               .tipo = TipoItemParam::Combo,
               .padrao = "1",
               .requerido = true,
               .listaValores = "Data=1;Sequência=2",
               .posicao = 17},
              {.alias = "pReferReport", .tipo = TipoItemParam::Oculto, .salvar = false, .posicao = 18}},
    .resultados =
        {{.nome = kResultadoRazaoAtiv,
          .campos = {{.nome = "Data", .tipo = TipoCampo::Date, .caption = "Data"},
                     {.nome = "Sequencia", .tipo = TipoCampo::Largeint, .caption = "Sequência"},
                     CampoTextoRazaoAtiv("Historico", 300, "Histórico"),
                     {.nome = "Contrapartida", .tipo = TipoCampo::Largeint, .caption = "Contrapartida"},
                     CampoTextoRazaoAtiv("Valor", 20, "Valor"),
                     CampoTextoRazaoAtiv("Saldo", 20, "Saldo"),
                     CampoTextoRazaoAtiv("Filial", 10, "Filial"),
                     CampoTextoRazaoAtiv("Usuario", 20, "Usuário"),
                     CampoTextoRazaoAtiv("Origem", 10, "Origem"),
                     {.nome = "Ordem", .tipo = TipoCampo::Integer, .caption = "Ordem"},
                     {.nome = "CodigoEstab", .tipo = TipoCampo::Integer, .caption = "Estabelecimento"},
                     {.nome = "ContaCtb", .tipo = TipoCampo::Largeint, .caption = "Conta"},
                     CampoTextoRazaoAtiv("ClassifConta", 30, "Classificação"),
                     CampoTextoRazaoAtiv("DescrConta", 100, "Descrição Conta"),
                     {.nome = "CodigoAtividade", .tipo = TipoCampo::Largeint, .caption = "Atividade"},
                     CampoTextoRazaoAtiv("DescrAtividade", 100, "Descrição Atividade"),
                     CampoValorRazaoAtiv("ValorLctoCtb", "Valor Lançamento"),
                     CampoValorRazaoAtiv("ValorLctoAtiv", "Valor Atividade"),
                     {.nome = "NaturezaLctoAtiv", .tipo = TipoCampo::Integer, .caption = "Natureza"}}}},
    .verificaSelecao = "CodigoEmpresa",
    .menus = {{.categoria = "30 Consultas", .caption = "Razão de Contas Contábeis Atividade", .ordem = 100}},
};

// The result's columns, in the order declared above.
enum ColunaRazaoAtiv : std::size_t {
    // Rows are plain vectors indexed by these values, so a new field goes at the same place here
    // and in the declaration. cTotalColunasRazaoAtiv stays last because it gives the width of each
    // row.
    cData,
    cSequencia,
    cHistorico,
    cContrapartida,
    // Valor and Saldo are texts already formatted with their D or C. The numbers to calculate with
    // are in ValorLctoCtb and ValorLctoAtiv, next to NaturezaLctoAtiv.
    cValor,
    cSaldo,
    cFilial,
    cUsuario,
    cOrigem,
    cOrdem,
    cCodigoEstab,
    cContaCtb,
    cClassifConta,
    cDescrConta,
    cCodigoAtividade,
    cDescrAtividade,
    cValorLctoCtb,
    cValorLctoAtiv,
    cNaturezaLctoAtiv,
    cTotalColunasRazaoAtiv
};

// Row kinds.
constexpr int kTituloCabecalho = 1;
// Written to the Ordem column so that a reader of the result can tell the rows apart. Both levels
// share the two balance kinds, and an entry's own row leaves Ordem null.
constexpr int kTituloDetalhe = 2;
constexpr int kSaldoAnterior = 3;
constexpr int kLinhaEmBranco = 4;
constexpr int kSaldoAtual = 5;

// Columns of the line query.
enum ColunaLinhaRazaoAtiv : std::size_t {
    // These follow the SELECT list of kSqlLinhasRazaoAtiv one by one. A column added to the query
    // in the middle shifts the ones after it, so the two lists must be edited together.
    lChave,
    lAtividade,
    lDescrAtividade,
    lNatureza,
    lConta,
    lClassif,
    lDescrConta,
    lData,
    lValorAtiv,
    lEstab,
    lOrigem,
    lContaDeb,
    lContaCred,
    lHistorico,
    lComplemento,
    lValorLcto,
    lUsuario
};

// One row is one activity's share of an entry: LA brings the activity, account, nature and share,
// LC the entry itself. The values are passed as a list without names, so they must follow the
// order of the placeholders: start, end, company, then the two entry types. The text ends in a
// complete condition and a space, ready for more conditions.
constexpr const char* kSqlLinhasRazaoAtiv =
    "SELECT LA.CHAVELCTOCTB, LA.CODIGOATIVDIF, C.DESCRATIVDIF, LA.NATURLCTOCTB, LA.CONTACTB, "
    "PE.CLASSIFCONTA, "
    "PE.DESCRCONTA, LA.DATALCTOCTB, LA.VALORLCTOATIV, LC.CODIGOESTAB, LC.CODIGOORIGLCTOCTB, LC.CONTACTBDEB, "
    "LC.CONTACTBCRED, LC.CODIGOHISTCTB, LC.COMPLHIST, LC.VALORLCTOCTB, LC.CODIGOUSUARIO FROM "
    "LCTOATIVDIFERENC LA "
    "INNER JOIN LCTOCTB LC ON LA.CODIGOEMPRESA = LC.CODIGOEMPRESA AND LA.CHAVELCTOCTB = LC.CHAVELCTOCTB "
    "INNER JOIN ATIVDIFERENC C ON LA.CODIGOEMPRESA = C.CODIGOEMPRESA AND LA.CODIGOATIVDIF = C.CODIGOATIVDIF "
    "INNER JOIN PLANOESPEC PE ON LA.CODIGOEMPRESA = PE.CODIGOEMPRESA AND LA.CONTACTB = PE.CONTACTB WHERE "
    "LA.DATALCTOCTB BETWEEN :pInicio AND :pFim AND LA.CODIGOEMPRESA = :pEmpresa AND LC.TIPOLANCAMENTO IN "
    "(:pTipoLN, :pTipoLS) ";

// Starts at FROM because each caller puts its own key columns in front. The date test is strictly
// before the start, while the line query includes the start day, so no entry counts both in the
// opening balance and as a line.
constexpr const char* kSqlSaldoAnteriorRazaoAtiv =
    "FROM LCTOATIVDIFERENC LG JOIN LCTOCTB LC ON LC.CODIGOEMPRESA = LG.CODIGOEMPRESA AND LC.CHAVELCTOCTB = "
    "LG.CHAVELCTOCTB WHERE LG.CODIGOEMPRESA = :pEmpresa AND LG.DATALCTOCTB < :pInicio AND LC.TIPOLANCAMENTO "
    "IN (:pTipoLN, :pTipoLS) ";

std::string CondicaoRazaoAtiv(const std::string& coluna, const std::string& texto, const char* alias,
                              fw::TipoFiltro tipo = fw::TipoFiltro::Numerico) {
    // An unfilled criterion adds nothing to the query, which means no restriction. Otherwise the
    // condition is joined directly to a WHERE clause that is already complete.
    if (texto.empty()) return {};
    try {
        return fw::FilterInterval(coluna, texto, tipo, true) + " ";
    } catch (const fw::ENError& e) {
        // A text the filter cannot read is reported again under the parameter's alias, so the
        // error stays tied to the field the user filled in.
        throw fw::EnParam(alias, e.what());
    }
}

// Debit and credit sums before the start, per key.
struct SaldoAnteriorRazaoAtiv {
    // Both sums are kept apart because the nature that decides the sign is known later, from the
    // account's classification. With a debit of 500 and a credit of 200, nature 1 gives 300 and
    // the other nature gives -300.
    Decimal debito;
    Decimal credito;
    Decimal Saldo(int natureza) const { return natureza == 1 ? debito - credito : credito - debito; }
};

// The company is one code; a text that is not one number reads as 0 and finds nothing.
int EmpresaRazaoAtiv(const std::string& texto) {
    int valor = 0;
    // Parsing must use up the whole text: "12;13" stops at the semicolon and gives 0, as do an
    // empty text and a number too large for an int.
    const auto [p, ec] = std::from_chars(texto.data(), texto.data() + texto.size(), valor);
    return ec == std::errc{} && p == texto.data() + texto.size() ? valor : 0;
}

// The value is expected with its sign relative to the nature given: positive means the balance
// lies on that nature's own side. So 80 with nature -1 shows a C, and -80 with nature -1 shows a
// D.
std::string FormatarSaldoRazaoAtiv(const Decimal& valor, int natureza) {
    return fw::FormatFloat(natureza == 1 ? kMascaraDebitoRazaoAtiv : kMascaraCreditoRazaoAtiv, valor);
}

} // namespace

// The parameters of one run, read once and handed by reference through the steps. ExpandirContas
// rewrites contas, so the steps after it see the expanded list and not what the user typed.
struct TVornDPConsultaRazaoAtiv::Execucao {
    int empresa = 0;
    fw::Data inicio;
    fw::Data fim;
    // 1 puts the activity on the outer level and the account inside it; 2 puts the account
    // outside.
    int mescla = 1;
    bool porData = true;
    std::string atividades;
    std::string contas;
    std::string estabs;
    std::string historicos;
    std::string usuarios;
    std::string origens;
    std::string lotes;
    std::string documento;
    std::string complemento;
    // Zero in either limit means that the limit is not applied.
    Decimal valorMin;
    Decimal valorMax;
    bool expandir = false;
    // The user's entry filter, when active and naming origins.
    std::optional<fw::FiltroLctoCtb> filtro;
};

namespace {

// The entries the user's filter leaves out, with their values appended to `valores`.
std::string ExclusaoFiltroRazaoAtiv(const std::optional<fw::FiltroLctoCtb>& filtro,
                                    std::vector<Variant>& valores) {
    if (!filtro) return {};
    auto exclusao = fw::ExcluirFiltroLctoCtb(*filtro, "LC", "pFiltro");
    // The parameter names are dropped and the values go on in order. The condition returned must
    // therefore be appended to the query at the moment its values are appended to the list, after
    // the placeholders already there.
    for (auto& par : exclusao.valores)
        valores.push_back(std::move(par.second));
    return exclusao.condicao + " ";
}

} // namespace

TVornDPConsultaRazaoAtiv::TVornDPConsultaRazaoAtiv(fw::Sessao& s)
    : TnDMPowerParamGrid(s, kDeclDPConsultaRazaoAtiv) {
    // The rows make sense only in the order they were built: a title, an opening balance, the
    // entries with their running balance, and a closing balance. Sorting by a column would
    // separate them.
    SetDBGridOrdenar(false);
    // Leaving the lowest value proposes it as the highest.
    npqPowerParam().SetOnParamExit([this](fw::TnpqParamItem& item) {
        if (fw::MesmoTexto(item.Alias(), "pValorMin")) Param("pValorMax").SetValue(item.GetAsString());
    });
}

std::string TVornDPConsultaRazaoAtiv::PegarVerificaSelecao() const {
    return "CodigoEmpresa";
}

// The result is emptied before any query runs, so each early return leaves an empty list and not
// the rows of the previous run.
void TVornDPConsultaRazaoAtiv::ExecutarProcesso() {
    TnDMPowerParamGrid::ExecutarProcesso();
    const auto texto = [this](const char* alias) { return fw::Trim(Param(alias).GetAsString()); };
    Execucao e;
    e.empresa = EmpresaRazaoAtiv(texto("pCodigoEmpresa"));
    e.inicio = Param("pDataInicial").GetAsDate();
    e.fim = Param("pDataFinal").GetAsDate();
    // Any value other than 2 falls back to the activity on the outside, so the rest of the run has
    // just two arrangements to handle.
    e.mescla = Param("pTipoMesclarPlano").GetAsInteger() == 2 ? 2 : 1;
    e.porData = Param("pOrdem").GetAsInteger() != 2;
    e.atividades = texto("pAtividade");
    e.contas = texto("pContaCtb");
    e.estabs = texto("pCodigoEstab");
    e.historicos = texto("pCodigoHist");
    e.usuarios = texto("pCodigoUsuario");
    e.origens = texto("pCodigoOrigLctoCtb");
    e.lotes = texto("pCodigoLoteCtb");
    e.documento = texto("pNumDocumento");
    // Taken without trimming, unlike the other texts, so spaces at its ends take part in the
    // search.
    e.complemento = Param("pComplementoHist").GetAsString();
    e.valorMin = Param("pValorMin").GetAsDecimal();
    e.valorMax = Param("pValorMax").GetAsDecimal();
    e.expandir = texto("pListarContaSint") == "1";
    auto& sessao = GetSessao();
    if (fw::FiltroLctoCtbAtivo(sessao)) {
        auto filtro = fw::CarregarFiltroLctoCtbAtivo(sessao);
        // A filter without origins leaves nothing out.
        if (!filtro.origens.empty()) e.filtro = std::move(filtro);
    }
    auto& resultado = Resultado(kResultadoRazaoAtiv);
    resultado.EmptyDataSet();
    Progresso().Iniciar(0, "Buscando Lançamentos Atividades...");
    // The named accounts are expanded only when pListarContaSint is "1" and accounts were named.
    // When the expansion finds no analytic account the run ends here with an empty result.
    if (e.expandir && !e.contas.empty() && !ExpandirContas(e)) return;
    MontarRazao(e);
    resultado.First();
}

// Replaces the accounts in e.contas by analytic ones, those with TIPOCONTA 2. A named account of
// that type stays as it is, and another type is replaced by the analytic accounts whose
// classification starts with its own. Answers false, leaving e.contas untouched, when none is
// found.
bool TVornDPConsultaRazaoAtiv::ExpandirContas(Execucao& e) {
    auto& con = GetSessao().GetConexao();
    constexpr const char* kColunas = "SELECT CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA FROM PLANOESPEC ";
    const auto nomeadas = con.ExecuteQuery(std::string(kColunas) + "WHERE CODIGOEMPRESA = :pEmpresa " +
                                               CondicaoRazaoAtiv("CONTACTB", e.contas, "pContaCtb"),
                                           {Variant(e.empresa)});
    // Each analytic account once, ordered as the chart.
    std::map<std::int64_t, std::tuple<std::string, std::string>> analiticas;
    // An account can be reached twice, for example when both a group and one of its accounts are
    // named. The map is keyed by account code and try_emplace keeps the first copy, so the code
    // enters the list once.
    const auto guardar = [&](const fw::RowSet& rs, std::size_t i) {
        analiticas.try_emplace(rs.Valor(i, 0).AsInt64(), rs.Valor(i, 2).AsString(),
                               rs.Valor(i, 3).AsString());
    };
    for (std::size_t i = 0; i < nomeadas->RecordCount(); ++i) {
        if (nomeadas->Valor(i, 1).AsInt() == 2) {
            guardar(*nomeadas, i);
            continue;
        }
        // The classification works as a prefix: a group "11" gathers analytic accounts such as
        // "1101" and "1102". This runs one query for each named account that is not analytic.
        const auto filhas =
            con.ExecuteQuery(std::string(kColunas) + "WHERE CODIGOEMPRESA = :pEmpresa AND CLASSIFCONTA LIKE "
                                                     ":pClassif AND TIPOCONTA = 2",
                             {Variant(e.empresa), Variant(nomeadas->Valor(i, 2).AsString() + "%")});
        for (std::size_t j = 0; j < filhas->RecordCount(); ++j)
            guardar(*filhas, j);
    }
    if (analiticas.empty()) return false;
    std::vector<std::pair<std::tuple<std::string, std::string>, std::int64_t>> ordem;
    for (const auto& [conta, dados] : analiticas)
        ordem.emplace_back(dados, conta);
    // Sorts by classification, then description, then account code, comparing the first two as
    // text. This orders the list of codes; the order of the ledger's rows comes from the query's
    // ORDER BY.
    std::sort(ordem.begin(), ordem.end());
    e.contas.clear();
    // Codes are joined by semicolons without one in front, so 101 and 205 become "101;205". The
    // text then goes through CondicaoRazaoAtiv like a list typed by the user.
    for (const auto& [dados, conta] : ordem)
        e.contas += (e.contas.empty() ? "" : ";") + std::to_string(conta);
    return true;
}

// Reads the lines and the sums before the period, then walks the lines once and writes a group's
// closing and opening rows whenever a key changes. It relies on the query's order to keep each
// group together.
void TVornDPConsultaRazaoAtiv::MontarRazao(Execucao& e) {
    auto& sessao = GetSessao();
    auto& con = sessao.GetConexao();
    const bool porConta = e.mescla == 2;

    // ---- The lines ----
    std::vector<Variant> valores{Variant(e.inicio), Variant(e.fim), Variant(e.empresa),
                                 Variant(std::string("LN")), Variant(std::string("LS"))};
    // These criteria are written into the SQL text and add no values. The ones below use
    // placeholders, so each of them appends its text and its value together; changing the order of
    // one without the other would bind values to the wrong placeholders.
    auto sql =
        std::string(kSqlLinhasRazaoAtiv) + CondicaoRazaoAtiv("LA.CODIGOATIVDIF", e.atividades, "pAtividade") +
        CondicaoRazaoAtiv("LA.CONTACTB", e.contas, "pContaCtb") +
        CondicaoRazaoAtiv("LC.CODIGOESTAB", e.estabs, "pCodigoEstab") +
        CondicaoRazaoAtiv("LC.CODIGOHISTCTB", e.historicos, "pCodigoHist") +
        CondicaoRazaoAtiv("LC.CODIGOUSUARIO", e.usuarios, "pCodigoUsuario") +
        CondicaoRazaoAtiv("LC.CODIGOORIGLCTOCTB", e.origens, "pCodigoOrigLctoCtb", fw::TipoFiltro::Texto) +
        CondicaoRazaoAtiv("LC.CODIGOLOTECTB", e.lotes, "pCodigoLoteCtb");
    if (!e.valorMin.IsZero()) {
        sql += " AND LA.VALORLCTOATIV >= :pValorMin ";
        valores.emplace_back(e.valorMin);
    }
    if (!e.valorMax.IsZero()) {
        sql += " AND LA.VALORLCTOATIV <= :pValorMax ";
        valores.emplace_back(e.valorMax);
    }
    // The document number must match in full, without regard to case, because both sides are
    // compared in upper case.
    if (!e.documento.empty()) {
        sql += " AND UPPER(LC.NUMERODCTO) = :pNumeroDcto ";
        valores.emplace_back(fw::MaiusculaBR(e.documento));
    }
    sql += ExclusaoFiltroRazaoAtiv(e.filtro, valores);
    // The grouping depends on this order. The outer key comes before the inner key, and names or
    // classifications in front of a code only decide which group comes first. Without the codes,
    // two activities with the same description could mix their lines and open the same group
    // several times.
    sql += porConta ? "ORDER BY PE.CLASSIFCONTA, PE.DESCRCONTA, LA.CONTACTB, LA.CODIGOATIVDIF, "
                    : "ORDER BY C.DESCRATIVDIF, LA.CODIGOATIVDIF, PE.CLASSIFCONTA, LA.CONTACTB, ";
    sql += e.porData ? "LA.DATALCTOCTB, LA.CHAVELCTOCTB" : "LA.CHAVELCTOCTB";
    const auto linhas = con.ExecuteQuery(sql, valores);
    // Without a line in the period nothing is listed, even if there are balances from before the
    // start.
    if (linhas->RecordCount() == 0) return;

    // ---- Previous balances: one grouped query per table, the filtered entries already left out ----
    const auto saldosAnteriores = [&](const std::string& colunas, const std::string& condicoes,
                                      const std::string& grupo) {
        // Here the company comes before the start date, the reverse of the line query, because the
        // placeholders stand in that order in this text.
        std::vector<Variant> v{Variant(e.empresa), Variant(e.inicio), Variant(std::string("LN")),
                               Variant(std::string("LS"))};
        // Of the optional criteria, the establishments, the entry filter and the code conditions
        // passed by the caller narrow these sums. Criteria such as user, batch or value limits act
        // on the lines of the period alone.
        auto texto = "SELECT " + colunas + ", LG.NATURLCTOCTB, SUM(LG.VALORLCTOATIV) " +
                     kSqlSaldoAnteriorRazaoAtiv + condicoes +
                     CondicaoRazaoAtiv("LC.CODIGOESTAB", e.estabs, "pCodigoEstab");
        texto += ExclusaoFiltroRazaoAtiv(e.filtro, v);
        // Grouping by nature as well gives up to two rows for a key, one for debits and one for
        // credits, which the loops below put together.
        return con.ExecuteQuery(texto + "GROUP BY " + grupo + ", LG.NATURLCTOCTB", v);
    };
    const auto chaveCabecalho = porConta ? "LG.CONTACTB" : "LG.CODIGOATIVDIF";
    // The outer level is summed by its own key and narrowed by its own codes; the inner level's
    // codes act on the detail sums further down.
    const auto somasCabecalho =
        saldosAnteriores(chaveCabecalho,
                         porConta ? CondicaoRazaoAtiv("LG.CONTACTB", e.contas, "pContaCtb")
                                  : CondicaoRazaoAtiv("LG.CODIGOATIVDIF", e.atividades, "pAtividade"),
                         chaveCabecalho);
    std::map<std::int64_t, SaldoAnteriorRazaoAtiv> anteriorCabecalho;
    for (std::size_t i = 0; i < somasCabecalho->RecordCount(); ++i) {
        // The first row of a key creates its entry with both sums at zero. Rows (10, 1, 500) and
        // (10, -1, 200) end as debit 500 and credit 200 under key 10; any nature other than 1
        // counts as credit.
        auto& s = anteriorCabecalho[somasCabecalho->Valor(i, 0).AsInt64()];
        (somasCabecalho->Valor(i, 1).AsInt() == 1 ? s.debito : s.credito) +=
            somasCabecalho->Valor(i, 2).AsDecimal();
    }
    const auto somasDetalhe =
        saldosAnteriores("LG.CODIGOATIVDIF, LG.CONTACTB",
                         CondicaoRazaoAtiv("LG.CODIGOATIVDIF", e.atividades, "pAtividade") +
                             CondicaoRazaoAtiv("LG.CONTACTB", e.contas, "pContaCtb"),
                         "LG.CODIGOATIVDIF, LG.CONTACTB");
    // Keyed by (activity, account).
    std::map<std::pair<std::int64_t, std::int64_t>, SaldoAnteriorRazaoAtiv> anteriorDetalhe;
    for (std::size_t i = 0; i < somasDetalhe->RecordCount(); ++i) {
        // The pair is activity first, then account, in both arrangements, and the lookup in
        // abrirDetalhe must build it in the same order.
        auto& s = anteriorDetalhe[{somasDetalhe->Valor(i, 0).AsInt64(), somasDetalhe->Valor(i, 1).AsInt64()}];
        (somasDetalhe->Valor(i, 2).AsInt() == 1 ? s.debito : s.credito) +=
            somasDetalhe->Valor(i, 3).AsDecimal();
    }

    // ---- Lookups ----
    const auto cfg = fw::PegarDadosCfgPlanoEspec(con, e.empresa);
    const auto naturezaDaConta = [&](const std::string& classif) {
        // A classification not starting with 1..9 takes the nature of group 1.
        int grupo = 1;
        // The first digit of the classification is the group, so "3.01" belongs to group 3.
        if (!classif.empty() && classif[0] >= '1' && classif[0] <= '9') grupo = classif[0] - '0';
        const auto natureza = cfg.NaturezaGrupo(grupo);
        // A group without a configured nature, or with one other than -1, counts as a debit group.
        return natureza && *natureza == -1 ? -1 : 1;
    };
    fw::TnApelidoEstab apelidos(con);
    std::map<std::int64_t, std::string> historicos;
    {
        // The descriptions are loaded once into a map, like the user names below, so the loop over
        // the lines needs no query for them.
        const auto rs = con.ExecuteQuery("SELECT CODIGOHISTCTB, DESCRHISTCTB FROM HISTORICOCTB");
        for (std::size_t i = 0; i < rs->RecordCount(); ++i)
            historicos.emplace(rs->Valor(i, 0).AsInt64(), rs->Valor(i, 1).AsString());
    }
    std::map<std::int64_t, std::string> usuarios;
    {
        const auto rs = con.ExecuteQuery("SELECT CODIGOUSUARIO, NOMEUSUARIO FROM USUARIO");
        for (std::size_t i = 0; i < rs->RecordCount(); ++i)
            usuarios.emplace(rs->Valor(i, 0).AsInt64(), rs->Valor(i, 1).AsString());
    }

    // ---- The rows ----
    std::vector<std::vector<Variant>> rows;
    rows.reserve(linhas->RecordCount() + 64);
    // The reference returned holds only until the next call, because adding a row may move the
    // whole vector. Finish filling one row before asking for another; the reserve above is an
    // estimate and does not prevent such a move.
    const auto novaLinha = [&](int ordem) -> std::vector<Variant>& {
        auto& r = rows.emplace_back(cTotalColunasRazaoAtiv);
        if (ordem) r[cOrdem] = Variant(ordem);
        return r;
    };
    // Opening balances are dated the day before the period, so a start on 10 May shows them on 9
    // May.
    const auto dataAnterior = e.inicio.AddDias(-1);
    const auto complemento = fw::MaiusculaBR(e.complemento);

    // The state of the group being written. saldo starts at the balance before the period and
    // moves with each line, and natureza is taken from the account of the group's first line and
    // stays fixed until the group closes.
    struct Grupo {
        bool aberto = false;
        std::int64_t chave = 0;
        int natureza = 1;
        Decimal saldo;
    };
    Grupo cabecalho;
    Grupo detalhe;
    // These hold the header data of the last line written, and ultimaData its date. A closing row
    // is written when the next group's line has already been read, so it cannot use the current
    // line's fields.
    std::int64_t cabecalhoCodigo = 0;
    std::string cabecalhoClassif;
    std::string cabecalhoDescr;
    fw::Data ultimaData;

    // Reads detalhe and ultimaData as the last line left them, so it must run before detalhe is
    // replaced. The row carries the date of the group's last entry.
    const auto fecharDetalhe = [&] {
        auto& r = novaLinha(kSaldoAtual);
        r[cData] = Variant(ultimaData);
        r[cHistorico] = Variant(std::string("  Saldo atual..."));
        r[cSaldo] = Variant(FormatarSaldoRazaoAtiv(detalhe.saldo, detalhe.natureza));
        r[cValorLctoAtiv] = Variant(detalhe.saldo);
        r[cNaturezaLctoAtiv] = Variant(detalhe.natureza);
    };
    // The outer closing row is dated at the end of the period and holds its number in
    // ValorLctoCtb, while the inner one uses ValorLctoAtiv. The code and description go to the
    // account columns in both arrangements, so there they may belong to an activity.
    const auto fecharCabecalho = [&] {
        auto& r = novaLinha(kSaldoAtual);
        r[cData] = Variant(e.fim);
        r[cHistorico] = Variant(std::string("Saldo atual..."));
        r[cSaldo] = Variant(FormatarSaldoRazaoAtiv(cabecalho.saldo, cabecalho.natureza));
        r[cContaCtb] = Variant(cabecalhoCodigo);
        r[cClassifConta] = Variant(cabecalhoClassif);
        r[cDescrConta] = Variant(cabecalhoDescr);
        r[cValorLctoCtb] = Variant(cabecalho.saldo);
        r[cNaturezaLctoAtiv] = Variant(cabecalho.natureza);
    };

    Progresso().Iniciar(static_cast<std::int64_t>(linhas->RecordCount()),
                        "Processando Lançamentos Gerenciais...");
    const auto& l = *linhas;
    for (std::size_t i = 0; i < l.RecordCount(); ++i) {
        // Checked on the first line and then once in 4096, which keeps the cost low. The rows
        // reach the result set after the loop, so a run that stops here leaves it empty.
        if (i % 4096 == 0) VerificarCancelamento();
        // The complement is searched in memory as part of the text, ignoring case. A line left out
        // here changes no balance and opens no group, so a group without a match does not appear
        // at all.
        if (!complemento.empty() &&
            fw::MaiusculaBR(l.Valor(i, lComplemento).AsString()).find(complemento) == std::string::npos)
            continue;
        const auto conta = l.Valor(i, lConta).AsInt64();
        const auto atividade = l.Valor(i, lAtividade).AsInt64();
        const auto classif = l.Valor(i, lClassif).AsString();
        const auto descrConta = l.Valor(i, lDescrConta).AsString();
        const auto descrAtividade = l.Valor(i, lDescrAtividade).AsString();
        const auto chaveCab = porConta ? conta : atividade;
        const auto chaveDet = porConta ? atividade : conta;
        const int natureza = naturezaDaConta(classif);

        // Closes the open inner group, if there is one, and starts the one of the current line
        // with its title and opening balance. It changes detalhe, so the closing row has to come
        // first.
        const auto abrirDetalhe = [&] {
            if (detalhe.aberto) {
                fecharDetalhe();
                novaLinha(kLinhaEmBranco);
            }
            detalhe = Grupo{.aberto = true, .chave = chaveDet, .natureza = natureza};
            const auto it = anteriorDetalhe.find({atividade, conta});
            // A pair without entries before the period starts at zero. Otherwise the sums take the
            // sign of the account's nature, so a balance on the account's usual side is positive.
            detalhe.saldo = it == anteriorDetalhe.end() ? Decimal() : it->second.Saldo(natureza);
            auto& titulo = novaLinha(kTituloDetalhe);
            titulo[cHistorico] =
                Variant(porConta ? fmt::format("  Atividade: {} - {}", atividade, descrAtividade)
                                 : fmt::format("  Conta: {} - {}   {}", conta, classif, descrConta));
            auto& anterior = novaLinha(kSaldoAnterior);
            anterior[cData] = Variant(dataAnterior);
            anterior[cHistorico] = Variant(std::string("  Saldo anterior..."));
            anterior[cSaldo] = Variant(FormatarSaldoRazaoAtiv(detalhe.saldo, natureza));
            // The inner balance row uses the same columns as the outer one: with accounts outside,
            // ContaCtb holds the activity's code here, and with activities outside,
            // CodigoAtividade holds the account's code. Read these columns together with the
            // arrangement chosen.
            if (porConta) {
                anterior[cContaCtb] = Variant(atividade);
                anterior[cDescrConta] = Variant(descrAtividade);
                anterior[cValorLctoCtb] = Variant(detalhe.saldo);
            } else {
                anterior[cCodigoAtividade] = Variant(conta);
                anterior[cDescrAtividade] = Variant(descrConta);
                anterior[cValorLctoAtiv] = Variant(detalhe.saldo);
            }
            anterior[cNaturezaLctoAtiv] = Variant(natureza);
        };

        // A change of the outer key closes from the inside out: the inner balance, the outer
        // balance, then a blank row. The state still describes the previous line at this point,
        // which is why the closing comes before the new group is set.
        if (!cabecalho.aberto || chaveCab != cabecalho.chave) {
            if (cabecalho.aberto) {
                fecharDetalhe();
                fecharCabecalho();
                novaLinha(kLinhaEmBranco);
            }
            // With activities outside, the nature of the header is that of the first account
            // listed under it, although the accounts that follow may have another.
            cabecalho = Grupo{.aberto = true, .chave = chaveCab, .natureza = natureza};
            const auto it = anteriorCabecalho.find(chaveCab);
            cabecalho.saldo = it == anteriorCabecalho.end() ? Decimal() : it->second.Saldo(natureza);
            auto& titulo = novaLinha(kTituloCabecalho);
            titulo[cHistorico] =
                Variant(porConta ? fmt::format("Conta: {} - {}   {}", conta, classif, descrConta)
                                 : fmt::format("Atividade: {} - {}", atividade, descrAtividade));
            auto& anterior = novaLinha(kSaldoAnterior);
            anterior[cData] = Variant(dataAnterior);
            anterior[cHistorico] = Variant(std::string("Saldo anterior..."));
            anterior[cSaldo] = Variant(FormatarSaldoRazaoAtiv(cabecalho.saldo, natureza));
            if (porConta) {
                anterior[cContaCtb] = Variant(conta);
                anterior[cClassifConta] = Variant(classif);
                anterior[cDescrConta] = Variant(descrConta);
                anterior[cValorLctoCtb] = Variant(cabecalho.saldo);
            } else {
                anterior[cCodigoAtividade] = Variant(atividade);
                anterior[cDescrAtividade] = Variant(descrAtividade);
                anterior[cClassifConta] = Variant(std::string());
                anterior[cValorLctoAtiv] = Variant(cabecalho.saldo);
            }
            anterior[cNaturezaLctoAtiv] = Variant(natureza);
            // The inner group was already closed above, so abrirDetalhe must not close it again.
            // Calling it directly also opens a new inner group when its key equals the last one of
            // the previous header, as when two accounts in a row share an activity.
            detalhe.aberto = false;
            abrirDetalhe();
        } else if (chaveDet != detalhe.chave) {
            abrirDetalhe();
        }

        const auto valor = l.Valor(i, lValorAtiv).AsDecimal();
        const int naturezaLinha = l.Valor(i, lNatureza).AsInt();
        // A line on the group's own side adds and the opposite side subtracts: with nature 1 and a
        // balance of 300, a debit of 50 gives 350 and then a credit of 80 gives 270. Each level
        // compares with its own nature, so a credit may lower the header and raise the detail.
        cabecalho.saldo += naturezaLinha == cabecalho.natureza ? valor : -valor;
        detalhe.saldo += naturezaLinha == detalhe.natureza ? valor : -valor;

        auto& r = novaLinha(0);
        r[cData] = l.Valor(i, lData);
        r[cSequencia] = l.Valor(i, lChave);
        const auto historico = l.Valor(i, lHistorico);
        // The text needs a history code that exists in the table; without one the column stays
        // null. The two leading spaces align the entry with the inner titles.
        if (!historico.IsNull()) {
            const auto it = historicos.find(historico.AsInt64());
            if (it != historicos.end())
                r[cHistorico] =
                    Variant("  " + fw::MontarHist(it->second, l.Valor(i, lComplemento).AsString()));
        }
        const auto deb = l.Valor(i, lContaDeb);
        const auto cred = l.Valor(i, lContaCred);
        // The counterpart is the other side of the entry. If it debits 101 and credits 205, the
        // line of account 101 shows 205 and the line of 205 shows 101. It stays empty when the
        // other side is null or the line's account is on neither side.
        if (!deb.IsNull() && deb.AsInt64() == conta && !cred.IsNull())
            r[cContrapartida] = cred;
        else if (!cred.IsNull() && cred.AsInt64() == conta && !deb.IsNull())
            r[cContrapartida] = deb;
        // The share is formatted with the line's own nature, so a positive value shows the side it
        // was posted on: D for 1 and C for the rest.
        r[cValor] = Variant(FormatarSaldoRazaoAtiv(valor, naturezaLinha == 1 ? 1 : -1));
        // The running balance shown is the inner group's, after this line was added. The header's
        // balance appears on its opening and closing rows.
        r[cSaldo] = Variant(FormatarSaldoRazaoAtiv(detalhe.saldo, detalhe.natureza));
        const auto estab = l.Valor(i, lEstab);
        if (!estab.IsNull()) {
            r[cFilial] = Variant(apelidos.Apelido(e.empresa, estab.AsInt()));
            r[cCodigoEstab] = estab;
        }
        const auto usuario = l.Valor(i, lUsuario);
        if (!usuario.IsNull()) {
            const auto it = usuarios.find(usuario.AsInt64());
            if (it != usuarios.end()) r[cUsuario] = Variant(it->second);
        }
        r[cOrigem] = l.Valor(i, lOrigem);
        r[cContaCtb] = Variant(conta);
        r[cClassifConta] = Variant(classif);
        r[cDescrConta] = Variant(descrConta);
        r[cCodigoAtividade] = Variant(atividade);
        r[cDescrAtividade] = Variant(descrAtividade);
        // The value of the whole entry, while ValorLctoAtiv below holds the activity's share of
        // it, the amount that moves the balances.
        r[cValorLctoCtb] = l.Valor(i, lValorLcto);
        r[cValorLctoAtiv] = Variant(valor);
        r[cNaturezaLctoAtiv] = Variant(naturezaLinha);

        // Updated after the row is written, so that a change of group on the next line still finds
        // the data of the group being closed.
        cabecalhoCodigo = porConta ? conta : atividade;
        cabecalhoClassif = porConta ? classif : std::string();
        cabecalhoDescr = porConta ? descrConta : descrAtividade;
        ultimaData = l.Valor(i, lData).AsData();
        Progresso().Avancar();
    }
    // The last groups have no following line to close them. If the complement search left out all
    // the lines, no header was opened and nothing is written.
    if (cabecalho.aberto) {
        fecharDetalhe();
        fecharCabecalho();
    }

    auto& resultado = Resultado(kResultadoRazaoAtiv);
    // Each row's values are moved out of the vector, but its number of rows stays the same, so the
    // test below still tells whether anything was listed.
    resultado.AcrescentarLinhas(rows.size(),
                                [&](std::size_t i, std::vector<Variant>& v) { v = std::move(rows[i]); });
    if (e.filtro && !rows.empty())
        Msg(fw::TipoMensagem::Aviso, "Atenção: existem filtros de lançamentos contábeis ativos.");
}

// The base class configures first and the two commands are added after it. The names published at
// the end must be those given to AddAction.
void TVornDPConsultaRazaoAtiv::DepoisConfigurar() {
    TnDMPowerParamGrid::DepoisConfigurar();
    auto& novo =
        AddAction("actAbrirNovoLctoCtb", "Novo Lancamento", [this](fw::TnAction&) { NovoLctoCtbAtual(); });
    novo.SetHint("Criar novo Lançamento Baseado no atual");
    novo.SetAtalho("Ctrl+I");
    auto& abrir =
        AddAction("actAbrirLctoCtb", "Abrir Lançamento", [this](fw::TnAction&) { AbrirLctoCtbAtual(); });
    abrir.SetHint("Abrir o lançamento da linha na tela de lançamentos contábeis");
    abrir.SetAtalho("Ctrl+Enter");
    PublicarAcaoResultado("actAbrirNovoLctoCtb");
    PublicarAcaoResultado("actAbrirLctoCtb");
}

// Gives the key of the entry on the current row. Titles, balances and blank rows leave Sequencia
// null, so they answer no key and the row commands do nothing on them.
std::optional<std::int64_t> TVornDPConsultaRazaoAtiv::ChaveLinhaAtual() {
    auto& ds = Resultado(kResultadoRazaoAtiv);
    if (!ds.Active() || ds.IsEmpty()) return std::nullopt;
    const auto& sequencia = ds.FieldByName("Sequencia");
    if (sequencia.IsNull()) return std::nullopt;
    return sequencia.AsInt64();
}

// Answer 0 is the first button, "Sim". The whole query runs again instead of changing one row,
// since an altered entry shifts each running balance after it and the closing balances of its
// groups.
void TVornDPConsultaRazaoAtiv::PerguntarExecutarDeNovo() {
    if (fw::nMessageDlg(kMsgCalcSaldosRazaoAtiv, fw::TipoDialogo::Confirmacao, {"Sim", "Não"},
                        "TVornDPConsultaRazaoAtiv.CalcSaldos") == 0)
        Executar();
}

void TVornDPConsultaRazaoAtiv::AbrirLctoCtbAtual() {
    const auto chave = ChaveLinhaAtual();
    if (!chave) return;
    bool noCliente = false;
    // An error may come after something was already saved, so the question is asked in that case
    // too, and the error then goes on to the caller.
    try {
        noCliente = AbrirLctoCtb(GetSessao(), *chave, kTagRazaoAtiv).noCliente;
    } catch (...) {
        PerguntarExecutarDeNovo();
        throw;
    }
    // In the browser the entry opens later, in a screen of its own: nothing to ask yet.
    if (!noCliente) PerguntarExecutarDeNovo();
}

// Follows the same steps as AbrirLctoCtbAtual, but the row's entry serves as the base for a new
// one, which can also change the balances listed.
void TVornDPConsultaRazaoAtiv::NovoLctoCtbAtual() {
    const auto chave = ChaveLinhaAtual();
    if (!chave) return;
    bool noCliente = false;
    try {
        noCliente = NovoLctoCtbBaseado(GetSessao(), *chave, kTagRazaoAtiv, kOrigemNovoRazaoAtiv).noCliente;
    } catch (...) {
        PerguntarExecutarDeNovo();
        throw;
    }
    if (!noCliente) PerguntarExecutarDeNovo();
}

// Registers the class by name when the program starts. It must stay below
// kDeclDPConsultaRazaoAtiv, because objects of one source file are initialized from top to bottom
// and this one reads the declaration.
static const fw::RegistrarClasse<TVornDPConsultaRazaoAtiv> regDPConsultaRazaoAtiv{
    kClasseDPConsultaRazaoAtiv, "TnDMPowerParamGrid",
    fw::AcoesDoProcesso(kDeclDPConsultaRazaoAtiv, kClasseDPConsultaRazaoAtiv)};

} // namespace vorn
