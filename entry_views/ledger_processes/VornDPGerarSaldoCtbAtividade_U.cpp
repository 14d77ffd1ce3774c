/*
 * Splits a company's ledger amounts by activity over a period and carries them up the chart of
 * accounts. One query sums the amounts per account, activity and side, and a second loads the
 * synthetic accounts by classification. ExecutarProcesso converts each sum into the chosen
 * currency and adds it to the account's own line and to the lines of the synthetic accounts above
 * it. The lines gather in a vector with a map of positions beside it, and reach the result dataset
 * in one go at the end, or when accumulation fails.
 */
#include "entry_views/ledger_processes/VornDPGerarSaldoCtbAtividade_U.h"

#include "framework/accounting/CfgPlanoEspec.h"
#include "framework/accounting/Classificacao.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Conexao.h"
#include "framework/db/Filtros.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "framework/siblings/ControleCotacao.h"

#include <fmt/format.h>

#include <cctype>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace vorn {

namespace {

using fw::Decimal;
using fw::TipoCampo;
using fw::TipoItemParam;

constexpr const char* kClasseSaldoAtividade = "TVornDPGerarSaldoCtbAtividade";

// The order of the result fields matters: publicar fills each row by position, so a field added,
// removed or moved here needs the same change in its list of values.
const fw::DeclaracaoProcesso kDeclaracaoSaldoAtividade{
    .caption = "Gerar Saldos Contábeis - Atividades",
    .itens =
        {
            {.alias = "pCodigoEmpresa",
             .hint = "Informe apenas um código empresa",
             .tipo = TipoItemParam::Inteiro,
             .dicionario = "CODIGOEMPRESA",
             .reset = ""},
            {.alias = "pCodigoEstab",
             .hint = "Informe o filtro inclusion das filiais",
             .tipo = TipoItemParam::Inclusao,
             .dicionario = "CODIGOESTAB",
             .reset = ""},
            {.alias = "pContaCtb", .tipo = TipoItemParam::Inclusao, .dicionario = "CONTACTB", .reset = ""},
            {.alias = "pDataInicial",
             .caption = "Data Inicial",
             .hint = "Informe a data inicial do filtro",
             .tipo = TipoItemParam::Data,
             .reset = ""},
            {.alias = "pDataFinal",
             .caption = "Data Final",
             .hint = "Informe a data final do filtro",
             .tipo = TipoItemParam::Data,
             .reset = ""},
            {.alias = "pFiltroOrigemLcto",
             .caption = "Filtrar Origem",
             .hint = "Informe a seleção de origens a serem filtradas",
             .tipo = TipoItemParam::Texto,
             .reset = ""},
            {.alias = "pCodigoIdioma", .caption = "Idioma", .tipo = TipoItemParam::Inteiro},
            {.alias = "pCodigoMoeda", .caption = "Moeda", .tipo = TipoItemParam::Inteiro},
        },
    .resultados =
        {{.nome = "nClientDataSet",
          .campos =
              {{.nome = "ClassifContaNumeric", .tipo = TipoCampo::String, .tamanho = 30, .caption = "Ordem"},
               {.nome = "ClassifConta", .tipo = TipoCampo::String, .tamanho = 30, .caption = "Classificação"},
               {.nome = "TipoConta", .tipo = TipoCampo::Integer, .caption = "Tipo"},
               {.nome = "ContaCtb", .tipo = TipoCampo::Largeint, .caption = "Conta"},
               {.nome = "DescrConta", .tipo = TipoCampo::String, .tamanho = 100, .caption = "Descrição"},
               {.nome = "CodigoAtividade", .tipo = TipoCampo::Largeint, .caption = "Atividade"},
               {.nome = "DescrAtividade",
                .tipo = TipoCampo::String,
                .tamanho = 100,
                .caption = "Descrição Atividade"},
               fw::CampoValorResultado("ValorDebito", "Débito"),
               fw::CampoValorResultado("ValorCredito", "Crédito"),
               fw::CampoValorResultado("Saldo", "Saldo")}}},
    .menus = {{.categoria = "Processos",
               .caption = "Gerar Saldos Contábeis - Atividades",
               .controlaDireito = false}},
};

// One result row in the making. Debit and credit accumulate, while the balance is derived from
// them again after each addition. The description already carries the classification in front of
// the account's name.
struct LinhaAtividade {
    std::string classif;
    int tipo = 2;
    std::int64_t conta = 0;
    std::string descr;
    std::int64_t atividade = 0;
    std::string descrAtividade;
    Decimal debito;
    Decimal credito;
    Decimal saldo;
};

// The digits of a classification padded with zeros on the right: the order of the chart.
std::string ClassifNumericaAtividade(const std::string& classif) {
    // Separators drop out, so 1.1.02 becomes 1102 followed by 26 zeros. Classifications that
    // differ only in trailing zeros, such as 1.1 and 1.1.00, get the same key, and the dataset
    // index then decides by account code.
    std::string digitos;
    for (char c : classif)
        if (std::isdigit(static_cast<unsigned char>(c))) digitos += c;
    // Text order equals chart order only when the keys have the same length, hence the padding to
    // 30 and the cut at 30, which is also the size of the result field.
    if (digitos.size() < 30) digitos.append(30 - digitos.size(), '0');
    return digitos.substr(0, 30);
}

} // namespace

TVornDPGerarSaldoCtbAtividade::TVornDPGerarSaldoCtbAtividade(fw::Sessao& s)
    : TnDMPowerParam(s, kDeclaracaoSaldoAtividade) {}

void TVornDPGerarSaldoCtbAtividade::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    auto& con = GetSessao().GetConexao();
    auto& resultado = Resultado("nClientDataSet");
    const int empresa = Param("pCodigoEmpresa").GetAsInteger();
    const auto inicio = Param("pDataInicial").GetAsDate();
    const auto fim = Param("pDataFinal").GetAsDate();
    const auto estabs = fw::Trim(Param("pCodigoEstab").GetAsString());
    const auto contas = fw::Trim(Param("pContaCtb").GetAsString());
    const auto origens = fw::Trim(Param("pFiltroOrigemLcto").GetAsString());
    const int moeda = Param("pCodigoMoeda").GetAsInteger();
    const auto cfg = fw::PegarDadosCfgPlanoEspec(con, empresa);

    // The filters are parsed and validated by the inclusion grammar; every other value is bound.
    std::string sql =
        "SELECT A.CONTACTB, P.TIPOCONTA, P.CLASSIFCONTA, COALESCE(I.DESCRCONTA, P.DESCRCONTA) AS DESCRCONTA, "
        "A.CODIGOATIVDIF, D.DESCRATIVDIF, A.NATURLCTOCTB, SUM(A.VALORLCTOATIV) AS VALORLCTOATIV "
        "FROM LCTOATIVDIFERENC A "
        "JOIN ATIVDIFERENC D ON D.CODIGOEMPRESA = A.CODIGOEMPRESA AND D.CODIGOATIVDIF = A.CODIGOATIVDIF "
        "JOIN PLANOESPEC P ON P.CODIGOEMPRESA = A.CODIGOEMPRESA AND P.CONTACTB = A.CONTACTB "
        "LEFT JOIN PLANOESPECIDIOMA I ON I.CODIGOEMPRESA = A.CODIGOEMPRESA AND I.CONTACTB = A.CONTACTB AND "
        "I.CODIGOIDIOMA = :pIdioma ";
    // The entry table is joined only when a filter needs one of its columns. The establishment and
    // origin filters below name the alias L, so they may add text only when this join is present.
    if (!estabs.empty() || !origens.empty())
        sql += "JOIN LCTOCTB L ON L.CODIGOEMPRESA = A.CODIGOEMPRESA AND L.CHAVELCTOCTB = A.CHAVELCTOCTB ";
    // An activity without an end date is in force from its start on.
    sql += "WHERE A.CODIGOEMPRESA = :pEmpresa AND A.DATALCTOCTB BETWEEN :pInicio AND :pFim AND "
           "(D.DATAFINAL >= :pInicio2 OR D.DATAFINAL IS NULL)";
    sql += fw::FilterInterval("L.CODIGOESTAB", estabs, fw::TipoFiltro::Numerico, true);
    sql += fw::FilterInterval("A.CONTACTB", contas, fw::TipoFiltro::Numerico, true);
    sql += fw::FilterInterval("L.CODIGOORIGLCTOCTB", origens, fw::TipoFiltro::Texto, true);
    // The database requires the same COALESCE expression here as in the select list. Since the
    // side of the entry is part of the grouping, one account and activity can come back as two
    // rows, one for debits and one for credits.
    sql += " GROUP BY A.CONTACTB, P.TIPOCONTA, P.CLASSIFCONTA, COALESCE(I.DESCRCONTA, P.DESCRCONTA), "
           "A.CODIGOATIVDIF, D.DESCRATIVDIF, A.NATURLCTOCTB";
    // The values follow the order in which the markers appear in the text: the language comes
    // first because its join stands before the WHERE, and the start date is given twice, for
    // pInicio and pInicio2.
    const auto saldos =
        fw::ExecutarSQL(con, sql, {Param("pCodigoIdioma").GetAsInteger(), empresa, inicio, fim, inicio});

    // The synthetic accounts of the company's chart, by classification.
    std::map<std::string, std::pair<std::int64_t, std::string>> sinteticas;
    const auto plano = fw::ExecutarSQL(
        con,
        "SELECT P.CLASSIFCONTA, P.CONTACTB, COALESCE(I.DESCRCONTA, P.DESCRCONTA) FROM PLANOESPEC P "
        "LEFT JOIN PLANOESPECIDIOMA I ON I.CODIGOEMPRESA = P.CODIGOEMPRESA AND I.CONTACTB = P.CONTACTB AND "
        "I.CODIGOIDIOMA = :pIdioma WHERE P.CODIGOEMPRESA = :pEmpresa AND P.TIPOCONTA = 1",
        {Param("pCodigoIdioma").GetAsInteger(), empresa});
    // If two synthetic accounts share a classification, the first one read keeps it and
    // try_emplace ignores the other.
    for (const auto& r : plano->Linhas())
        sinteticas.try_emplace(r[0].AsString(), r[1].AsInt64(), r[2].AsString());

    fw::ControleCotacao cotacao(con);
    // Currency 0 means no conversion. Otherwise every amount uses the rate of the period's final
    // date, whatever the date of the entries behind it. The sums are converted before being added,
    // so synthetic totals equal the converted amounts below them, with no second rounding of their
    // own.
    const auto converter = [&](const Decimal& x) {
        if (moeda == 0) return x;
        const auto v = cotacao.ConverterValorEmMoeda(x, fw::kMoedaNacional, moeda, fim);
        if (cotacao.CotacaoInvalida())
            throw fw::ENError(
                fmt::format("Cotação da moeda {} não encontrada para a data {}.", moeda, fim.ToString()));
        return v;
    };
    // A classification with no group number counts as group 1. A group without a configured nature
    // yields 0, for which somar leaves the balance at its initial value while debit and credit
    // still add up.
    const auto natureza = [&](const std::string& classif) {
        const int grupo = fw::NumeroGrupo(classif);
        return cfg.NaturezaGrupo(grupo == 0 ? 1 : grupo).value_or(0);
    };
    // Side 1 is a debit and any other value a credit. The balance comes from the totals, not from
    // the single amount: with debits of 100 and credits of 30, a group of nature 1 shows 70 and
    // one of nature -1 shows -70.
    const auto somar = [&](LinhaAtividade& l, const Decimal& valor, int natur, int naturezaGrupo) {
        if (natur == 1)
            l.debito += valor;
        else
            l.credito += valor;
        if (naturezaGrupo == 1)
            l.saldo = l.debito - l.credito;
        else if (naturezaGrupo == -1)
            l.saldo = l.credito - l.debito;
    };

    std::vector<LinhaAtividade> linhas;
    // Holds positions in linhas rather than pointers, because the vector may move its elements as
    // it grows.
    std::map<std::tuple<int, std::int64_t, std::int64_t>, std::size_t> indice; // (type, account, activity)
    const auto executar = [&] {
        for (const auto& r : saldos->Linhas()) {
            const auto conta = r[0].AsInt64();
            const auto classif = r[2].AsString();
            const auto atividade = r[4].AsInt64();
            const int natur = r[6].AsInt();
            // The conversion can throw when no rate exists, so it runs before any line is touched.
            // The rows handled earlier are then complete, in their own account and in the
            // synthetic ones alike.
            const Decimal valor = converter(r[7].IsNull() ? Decimal{} : r[7].AsDecimal());
            // The size taken here is the position the new line will get from the push below. When
            // the key already exists, as with the credit row after the debit row of the same
            // account, the stored position is used instead.
            auto [it, novo] = indice.try_emplace({r[1].AsInt(), conta, atividade}, linhas.size());
            if (novo)
                linhas.push_back({.classif = classif,
                                  .tipo = r[1].AsInt(),
                                  .conta = conta,
                                  .descr = classif + " " + r[3].AsString(),
                                  .atividade = atividade,
                                  .descrAtividade = r[5].AsString()});
            somar(linhas[it->second], valor, natur, natureza(classif));
            // Every synthetic account above gets the same amount, once per activity.
            for (auto c = classif; !fw::Trim(c).empty(); c = fw::RetirarUltimoNivelClassificacao(c)) {
                const auto s = sinteticas.find(c);
                // A level without a synthetic account is passed over and the climb goes on. The
                // comparison of codes keeps an account that is itself synthetic from receiving its
                // own amount twice.
                if (s == sinteticas.end() || s->second.first == conta) continue;
                auto [is, nova] = indice.try_emplace({1, s->second.first, atividade}, linhas.size());
                if (nova)
                    linhas.push_back({.classif = c,
                                      .tipo = 1,
                                      .conta = s->second.first,
                                      .descr = c + " " + s->second.second,
                                      .atividade = atividade,
                                      .descrAtividade = r[5].AsString()});
                somar(linhas[is->second], valor, natur, natureza(c));
            }
        }
    };
    const auto publicar = [&] {
        resultado.EmptyDataSet();
        // Values go in by position, in the order of the fields declared at the top.
        resultado.AcrescentarLinhas(linhas.size(), [&](std::size_t i, std::vector<fw::Variant>& v) {
            const auto& l = linhas[i];
            v = {ClassifNumericaAtividade(l.classif),
                 l.classif,
                 l.tipo,
                 fw::Variant(static_cast<long long>(l.conta)),
                 l.descr,
                 fw::Variant(static_cast<long long>(l.atividade)),
                 l.descrAtividade,
                 l.debito,
                 l.credito,
                 l.saldo};
        });
        resultado.SetIndexFieldNames("ClassifContaNumeric;ContaCtb;TipoConta;CodigoAtividade");
        resultado.First();
    };
    // Only a failure while accumulating is handled here. An error in either query above leaves the
    // method before publicar is reached.
    try {
        executar();
    } catch (...) {
        // The rows accumulated so far stay.
        publicar();
        throw;
    }
    publicar();
}

// Must stay below the declaration it reads, because objects of one source file are initialised
// from top to bottom. It makes the class known by name before any code asks for it.
static const fw::RegistrarClasse<TVornDPGerarSaldoCtbAtividade> regDPGerarSaldoCtbAtividade{
    kClasseSaldoAtividade, "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclaracaoSaldoAtividade, kClasseSaldoAtividade)};

} // namespace vorn
