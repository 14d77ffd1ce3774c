/*
 * Builds the managerial ledger as a stream of lines with running balances, grouped on two levels:
 * cost centre and account, or the reverse when TipoMescla is 2. Executar first loads opening
 * balances, group natures, closings and texts into memory, then reads one ordered query and passes
 * each row to Linha. Linha compares the row's codes with the open groups, closes and opens them as
 * needed, moves both balances and hands the finished line to Emitir, the one way to the
 * destination. The two Agrupar functions turn a filter holding synthetic codes into a list of
 * analytic ones.
 */
#include "core/cost_centre_budgets/RazaoGerencial.h"

#include "framework/accounting/Classificacao.h"
#include "framework/accounting/HistoricoTexto.h"
#include "framework/accounting/TnUtilOpcaoMoedaFuncional.h"
#include "framework/base/Formato.h"
#include "framework/base/Texto.h"
#include "framework/db/AberturaLeitura.h"
#include "framework/db/Comando.h"
#include "framework/db/Conexao.h"
#include "framework/db/Filtros.h"
#include "framework/db/OrdemTexto.h"
#include "framework/db/RowSet.h"
#include "framework/siblings/ControleCotacao.h"
#include "framework/siblings/DefinicaoColunas.h"
#include "framework/siblings/TnApelidoEstab.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vorn {
namespace {

// The first section serves positive amounts and the second negative ones. A balance of -50 in a
// debit group therefore reads as 50 on the credit side.
constexpr const char* kMascaraDebitoRazaoGer = "#,##0.00D;#,##0.00C";
constexpr const char* kMascaraCreditoRazaoGer = "#,##0.00C;#,##0.00D";

// Columns of the lines query, in select order.
enum ColunaRazaoGer : std::size_t {
    // Fields are read by position, so a column added to or moved in the outer select of SqlLinhas
    // must change place here too.
    kRgChave,
    kRgCentro,
    kRgClassifCentro,
    kRgDescrCentro,
    kRgNatureza,
    kRgConta,
    kRgClassifConta,
    kRgDescrConta,
    kRgData,
    kRgValor,
    kRgEmpresa,
    kRgEstab,
    kRgOrigem,
    kRgContaDeb,
    kRgContaCred,
    kRgHist,
    kRgCompl,
    kRgValorCtb,
    kRgUsuario,
};

using ParRazaoGer = std::pair<std::int64_t, std::int64_t>; // cost centre, account

// Both sides are kept apart because the group's nature is only known when the group opens. With
// deb 300 and cred 100, Saldo gives 200 for nature 1 and -200 for nature -1.
struct DebCredRazaoGer {
    fw::Decimal deb;
    fw::Decimal cred;
    // Any nature other than 1 counts as credit, so callers reduce what they read to 1 or -1 first.
    void Somar(int natureza, const fw::Decimal& v) { (natureza == 1 ? deb : cred) += v; }
    fw::Decimal Saldo(int natureza) const { return natureza == 1 ? deb - cred : cred - deb; }
};

// One closing entry of the period, held until FecharInterno writes it at the end of its pair.
struct ZeramentoRazaoGer {
    int estab = 0;
    fw::Data data;
    int natureza = 1;
    fw::Decimal valor;
    int origem = 0;
};

// The codes of one chart (accounts or cost centres) as the expansion needs them.
struct CodigoPlanoRazaoGer {
    std::int64_t codigo = 0;
    int tipo = 0;
    std::string classif;
};

// Expands a filter into the analytic codes it covers, joined by semicolons. The query must return
// code, type and classification in that order. A blank filter comes back empty. With 10 synthetic
// at "1.1", 11 analytic at "1.1.01" and 12 analytic at "1.10.01", the filter "10" gives "11".
std::string AgruparRazaoGer(fw::Conexao& con, int empresa, const std::string& filtro, const char* sql) {
    if (fw::Trim(filtro).empty()) return {};
    std::vector<CodigoPlanoRazaoGer> todos;
    auto rs = con.ExecuteQuery(sql, {empresa});
    for (; !rs->Eof(); rs->Next())
        todos.push_back(
            {rs->Field(0).AsInt64(), static_cast<int>(rs->Field(1).AsInt64()), rs->Field(2).AsString()});
    // The synthetic classifications are collected in a pass of their own, so the result does not
    // depend on a parent coming before its children in the query.
    std::vector<std::string> sinteticas;
    for (const auto& c : todos)
        if (c.tipo == 1 && fw::CheckInInclusion(filtro, c.codigo)) sinteticas.push_back(c.classif);
    // Level-aware: "1.1" brings "1.1.01" but not "1.10.01".
    std::string codigos;
    // The codes come out in the query's order. A code both named in the filter and lying under a
    // named synthetic one is still added once, since the two tests are joined by "or".
    for (const auto& c : todos) {
        if (c.tipo != 2) continue;
        const bool coberta = fw::CheckInInclusion(filtro, c.codigo) ||
                             std::ranges::any_of(sinteticas, [&](const std::string& s) {
                                 return fw::EhSubordinada(c.classif, s);
                             });
        if (!coberta) continue;
        codigos += (codigos.empty() ? "" : ";") + std::to_string(c.codigo);
    }
    // A filter covering no analytic code selects nothing rather than everything.
    return codigos.empty() ? std::string("-1") : codigos;
}

// One object serves one run: the balance maps, the closings and the line count only grow and are
// not reset. It keeps references to the connection, the parameters and the destination, which must
// outlive it.
class ExecucaoRazaoGer {
public:
    ExecucaoRazaoGer(fw::Conexao& con, const ParametrosRazaoGer& p, DestinoRazaoGer& destino)
        : con_(con), p_(p), destino_(destino), cotacao_(con), apelidos_(con) {}

    ResultadoRazaoGer Executar(const std::function<bool()>& prosseguir);

private:
    bool Ordem2() const { return p_.TipoMescla == 2; }
    // Picks the national table or its functional-currency twin. It reads funcional_, so Executar
    // must settle that flag before any query text is built.
    std::string Tabela(const char* nacional, const char* funcional) const {
        return funcional_ ? funcional : nacional;
    }
    std::string ColunaValor() const { return funcional_ ? "VALORLCTOGERMOEDA" : "VALORLCTOGER"; }
    std::string Intervalos(const std::string& prefixo, const std::string& colEstab) const;
    fw::Decimal Converter(const fw::Decimal& v);

    void LerNaturezas();
    int Natureza(const std::array<int, 9>& lista, const std::string& classif, const char* config) const;
    void LerSaldosAnteriores();
    void SomarSaldos(const std::string& sql, bool comFiltro, bool converter);
    void LerZeramentosPeriodo();
    void LerTextos();
    void LerApelidos();
    std::string SqlLinhas() const;
    void BindLinhas(fw::Comando& cmd) const;

    void Linha(const fw::Comando& cmd);
    void AbrirExterno(const fw::Comando& cmd);
    void AbrirInterno(const fw::Comando& cmd);
    void FecharInterno();
    void FecharExterno(bool outroSegue);
    void Mover(int lado, const fw::Decimal& v);
    void Emitir(LinhaRazaoGer&& l);
    void GruposDoExterno(LinhaRazaoGer& l, const fw::Decimal& saldo) const;

    // A side's mask: a positive amount shows that side's letter.
    const fw::FormatoNumerico& Mascara(int natureza) const { return natureza == 1 ? debito_ : credito_; }

    fw::Conexao& con_;
    const ParametrosRazaoGer& p_;
    DestinoRazaoGer& destino_;
    const fw::FormatoNumerico debito_{kMascaraDebitoRazaoGer};
    const fw::FormatoNumerico credito_{kMascaraCreditoRazaoGer};
    fw::ControleCotacao cotacao_;
    fw::TnApelidoEstab apelidos_;
    ResultadoRazaoGer r_;
    // When true, amounts come from the functional-currency column and tables, and Converter passes
    // them through unchanged.
    bool funcional_ = false;
    // Guards each dereference of the optional p_.FiltroLctoCtb, so it must be tested before the
    // filter is read.
    bool filtroAtivo_ = false;

    std::array<int, 9> naturezasConta_{};
    std::array<int, 9> naturezasCentro_{};
    bool temCfgConta_ = false;
    bool temCfgCentro_ = false;
    // The key is cost centre, then account, whichever of the two is the outer group.
    std::map<ParRazaoGer, DebCredRazaoGer> saldoAnt_;
    // Keyed by the outer group's code: the account when TipoMescla is 2, otherwise the cost
    // centre.
    std::map<std::int64_t, DebCredRazaoGer> saldoAntExterno_;
    std::map<ParRazaoGer, std::vector<ZeramentoRazaoGer>> zeramentos_;
    std::unordered_map<std::int64_t, std::string> historicos_;
    std::unordered_map<std::int64_t, std::string> usuarios_;

    // The groups being built.
    struct Grupo {
        bool aberto = false;
        std::int64_t codigo = 0;
        std::string classif;
        std::string descr;
        int natureza = 1;
        // Points at debito_ or credito_ of this same object, so it is not owned here. It is null
        // until AbrirGrupo runs, which must happen before a balance is formatted.
        const fw::FormatoNumerico* mascara = nullptr;
        fw::Decimal saldo;
    };
    Grupo externo_;
    Grupo interno_;
    // Opens a group on the row's account (conta) or cost centre, with its nature and mask.
    void AbrirGrupo(Grupo& g, const fw::Comando& cmd, bool conta) const;
    // The open pair as cost centre and account, in the key order of saldoAnt_ and zeramentos_,
    // independent of the grouping.
    ParRazaoGer parInterno_{};
    // The date of the last dated line emitted, in order of output. FecharInterno uses it to date
    // the pair's closing balance.
    fw::Data ultimaData_;
};

// The establishment column comes separately because it may sit in another table than the codes:
// the entries take it from LC and the codes from LG. The callers paste the result straight after a
// condition, so each fragment has to bring its own "and".
std::string ExecucaoRazaoGer::Intervalos(const std::string& prefixo, const std::string& colEstab) const {
    return fw::FiltroInclusion(colEstab, p_.CodEstab, fw::TipoFiltro::Numerico, true) +
           fw::FiltroInclusion(prefixo + "CODIGOCENTROCUSTO", p_.CodCentroCusto, fw::TipoFiltro::Numerico,
                               true) +
           fw::FiltroInclusion(prefixo + "CONTACTB", p_.ContaCtb, fw::TipoFiltro::Numerico, true);
}

// Stored amounts in the currency asked, each converted once at the rate of the end date.
fw::Decimal ExecucaoRazaoGer::Converter(const fw::Decimal& v) {
    // Three cases need no rate: no currency was asked for, the amounts were already read in the
    // functional currency, or the amount is zero.
    if (p_.CodigoMoeda == 0 || funcional_ || v.IsZero()) return v;
    return cotacao_.ConverterValorEmMoeda(v, fw::kMoedaNacional, p_.CodigoMoeda, p_.DataFinal);
}

void ExecucaoRazaoGer::LerNaturezas() {
    // Returns whether the company has a configuration row at all. A missing row and a null nature
    // are kept apart: the first clears the flag, the second leaves 0 in the list, and Natureza
    // reports each with its own message.
    const auto ler = [&](const char* tabela, std::array<int, 9>& lista) {
        lista.fill(0);
        auto rs = con_.ExecuteQuery(fmt::format("select NATURGRUPO1, NATURGRUPO2, NATURGRUPO3, NATURGRUPO4, "
                                                "NATURGRUPO5, NATURGRUPO6, NATURGRUPO7, NATURGRUPO8, "
                                                "NATURGRUPO9 from {} where CODIGOEMPRESA = :pEmpresa",
                                                tabela),
                                    {p_.CodigoEmpresa});
        if (rs->Eof()) return false;
        for (std::size_t i = 0; i < lista.size(); ++i)
            lista[i] = rs->Field(i).IsNull() ? 0 : static_cast<int>(rs->Field(i).AsInt64());
        return true;
    };
    temCfgConta_ = ler("CFGPLANOESPEC", naturezasConta_);
    temCfgCentro_ = ler("CFGCENTROCUSTO", naturezasCentro_);
}

// The nature of the group a classification belongs to; a group without nature stops the run with a message
// rather than showing balances of an undefined side.
int ExecucaoRazaoGer::Natureza(const std::array<int, 9>& lista, const std::string& classif,
                               const char* config) const {
    // The table name chooses both the flag to test and the wording of the messages. Any other text
    // than CFGPLANOESPEC is taken to mean cost centres.
    const bool conta = std::string_view(config) == "CFGPLANOESPEC";
    if (!(conta ? temCfgConta_ : temCfgCentro_))
        throw ENaturezaRazaoGer(conta
                                    ? "A empresa não tem a configuração do plano de contas (naturezas dos "
                                      "grupos). Configure-a antes de consultar o razão gerencial."
                                    : "A empresa não tem a configuração dos centros de custo (naturezas dos "
                                      "grupos). Configure-a antes de consultar o razão gerencial.");
    // The first character names the group: "2.1.03" gives group 2 and reads lista[1]. An empty
    // classification, or one starting with something other than a digit, falls to group 1. A
    // leading 0 has no entry in the list and ends in the exception below.
    const char primeiro = classif.empty() ? '1' : classif.front();
    const int grupo = primeiro >= '0' && primeiro <= '9' ? primeiro - '0' : 1;
    const int natureza = grupo >= 1 ? lista[static_cast<std::size_t>(grupo - 1)] : 0;
    if (natureza != 1 && natureza != -1)
        throw ENaturezaRazaoGer(fmt::format("O grupo {} {} não tem natureza (devedora ou credora) na "
                                            "configuração da empresa; classificação {}.",
                                            grupo, conta ? "do plano de contas" : "dos centros de custo",
                                            classif));
    return natureza;
}

// Adds the rows (cost centre, account, nature, amount) of one grouped query to the opening balances.
void ExecucaoRazaoGer::SomarSaldos(const std::string& sql, bool comFiltro, bool converter) {
    // The query must return cost centre, account, nature and amount in that order, and must name
    // :pEmpresa and :pDataIni. comFiltro has to be true exactly when the filter's condition was
    // pasted into the text, as its values are bound here.
    auto cmd = con_.Preparar(sql);
    cmd->Bind("pEmpresa", p_.CodigoEmpresa);
    cmd->Bind("pDataIni", p_.DataInicial);
    // Only the query on implanted balances names the currency, so the parameter is bound only
    // where the text holds it.
    if (sql.find(":pMoeda") != std::string::npos) cmd->Bind("pMoeda", p_.CodigoMoeda);
    if (comFiltro)
        for (const auto& [nome, valor] : fw::ExcluirFiltroLctoCtb(*p_.FiltroLctoCtb, "LC", "pFiltro").valores)
            cmd->Bind(nome, valor);
    cmd->Abrir();
    while (cmd->Proximo()) {
        const ParRazaoGer par{cmd->GetInt64(0), cmd->GetInt64(1)};
        const int natureza = cmd->GetInt64(2) == 1 ? 1 : -1;
        const auto valor = converter ? Converter(cmd->GetDecimal(3)) : cmd->GetDecimal(3);
        // Each amount goes into both maps after the same conversion, which keeps an outer opening
        // balance equal to the sum of its pairs.
        saldoAnt_[par].Somar(natureza, valor);
        saldoAntExterno_[Ordem2() ? par.second : par.first].Somar(natureza, valor);
    }
    cmd->Fechar();
}

// Entries before the period, implanted balances and closings before the period, per cost centre, account
// and nature; the outer groups add up their pairs, so both levels rest on the same rows.
void ExecucaoRazaoGer::LerSaldosAnteriores() {
    const auto valor = ColunaValor();
    std::string filtro;
    if (filtroAtivo_) filtro = fw::ExcluirFiltroLctoCtb(*p_.FiltroLctoCtb, "LC", "pFiltro").condicao;
    // The date test is strictly before the start date, while SqlLinhas starts on that date, so no
    // entry counts both in the opening balance and as a line. The entry filter is applied to this
    // query alone among the three.
    SomarSaldos(fmt::format("select LG.CODIGOCENTROCUSTO, LG.CONTACTB, LG.NATURLCTOCTB, sum(LG.{0}) from "
                            "LCTOGER LG join LCTOCTB LC on LC.CODIGOEMPRESA = LG.CODIGOEMPRESA and "
                            "LC.CHAVELCTOCTB = LG.CHAVELCTOCTB where LC.CODIGOEMPRESA = :pEmpresa and "
                            "LC.DATALCTOCTB < :pDataIni and LC.TIPOLANCAMENTO in ('LN', 'LS') and LG.{0} <> "
                            "0{1}{2} group by LG.CODIGOCENTROCUSTO, LG.CONTACTB, LG.NATURLCTOCTB",
                            valor, Intervalos("LG.", "LC.CODIGOESTAB"), filtro),
                filtroAtivo_, true);
    // Implanted balances are stored in the currency they were implanted in: read as they are.
    SomarSaldos(
        fmt::format("select ISG.CODIGOCENTROCUSTO, ISG.CONTACTB, ISC.NATUREZASALDO, "
                    "sum(ISG.VALORSALDOGER) from IMPLSALDOGER ISG join IMPLSALDOCTB ISC on "
                    "ISC.CODIGOEMPRESA = ISG.CODIGOEMPRESA and ISC.CODIGOESTAB = ISG.CODIGOESTAB and "
                    "ISC.CODIGOMOEDA = ISG.CODIGOMOEDA and ISC.TIPOLANCAMENTO = ISG.TIPOLANCAMENTO and "
                    "ISC.CONTACTB = ISG.CONTACTB where ISG.CODIGOEMPRESA = :pEmpresa and "
                    "ISC.DATASALDO < :pDataIni and ISG.CODIGOMOEDA = :pMoeda and ISG.TIPOLANCAMENTO in "
                    "('LN', 'LS') and ISG.VALORSALDOGER <> 0{} group by ISG.CODIGOCENTROCUSTO, "
                    "ISG.CONTACTB, ISC.NATUREZASALDO",
                    Intervalos("ISG.", "ISG.CODIGOESTAB")),
        false, false);
    // Closings dated before the period belong to the opening balance; those inside it are read by
    // LerZeramentosPeriodo. This table is queried without an alias, hence the empty prefix.
    SomarSaldos(fmt::format("select CODIGOCENTROCUSTO, CONTACTB, NATURLCTOGER, sum(VALORZERAGER) from {} "
                            "where CODIGOEMPRESA = :pEmpresa and DATAZERAGER < :pDataIni{} group by "
                            "CODIGOCENTROCUSTO, CONTACTB, NATURLCTOGER",
                            Tabela("ZERAMENTOGER", "ZERAMENTOGERMOEDA"), Intervalos("", "CODIGOESTAB")),
                false, true);
}

void ExecucaoRazaoGer::LerZeramentosPeriodo() {
    // The sort decides the order of output: each pair's list keeps the order of arrival, so
    // FecharInterno writes closings by establishment and then by date. In functional currency the
    // origin is the constant 1, which is later shown as "Automático".
    auto cmd = con_.Preparar(fmt::format(
        "select CODIGOCENTROCUSTO, CONTACTB, CODIGOESTAB, DATAZERAGER, NATURLCTOGER, VALORZERAGER, {} from "
        "{} "
        "where CODIGOEMPRESA = :pEmpresa and DATAZERAGER between :pDataIni and :pDataFim{} order by "
        "CODIGOCENTROCUSTO, CONTACTB, CODIGOESTAB, DATAZERAGER",
        funcional_ ? "cast(1 as smallint)" : "ORIGEMDADO", Tabela("ZERAMENTOGER", "ZERAMENTOGERMOEDA"),
        Intervalos("", "CODIGOESTAB")));
    cmd->Bind("pEmpresa", p_.CodigoEmpresa);
    cmd->Bind("pDataIni", p_.DataInicial);
    cmd->Bind("pDataFim", p_.DataFinal);
    cmd->Abrir();
    // A null origin becomes 0, which FecharInterno shows as blank. The amounts are converted here,
    // so they can be added to the balances as they stand.
    while (cmd->Proximo())
        zeramentos_[{cmd->GetInt64(0), cmd->GetInt64(1)}].push_back(
            {.estab = static_cast<int>(cmd->GetInt64(2)),
             .data = cmd->Valor(3).AsData(),
             .natureza = cmd->GetInt64(4) == 1 ? 1 : -1,
             .valor = Converter(cmd->GetDecimal(5)),
             .origem = cmd->IsNull(6) ? 0 : static_cast<int>(cmd->GetInt64(6))});
    cmd->Fechar();
}

void ExecucaoRazaoGer::LerTextos() {
    // Null texts are left out, so their codes are simply not found later and the line's field
    // stays unset. If a code came twice, emplace would keep the first text.
    const auto ler = [&](const char* sql, auto& mapa) {
        auto rs = con_.ExecuteQuery(sql);
        for (; !rs->Eof(); rs->Next())
            if (!rs->Field(1).IsNull()) mapa.emplace(rs->Field(0).AsInt64(), rs->Field(1).AsString());
    };
    ler("select CODIGOHISTCTB, DESCRHISTCTB from HISTORICOCTB", historicos_);
    ler("select CODIGOUSUARIO, NOMEUSUARIO from USUARIO", usuarios_);
}

// The company's establishment nicknames, so that no line asks for one while the lines are being read.
void ExecucaoRazaoGer::LerApelidos() {
    std::vector<int> estabs;
    auto rs = con_.ExecuteQuery("select CODIGOESTAB from ESTAB where CODIGOEMPRESA = :pEmpresa",
                                {p_.CodigoEmpresa});
    for (; !rs->Eof(); rs->Next())
        estabs.push_back(static_cast<int>(rs->Field(0).AsInt64()));
    // The names returned are dropped on purpose: the calls are made so that apelidos_ already
    // holds them when Linha and FecharInterno ask.
    for (const int estab : estabs)
        apelidos_.Apelido(p_.CodigoEmpresa, estab);
}

// The period's lines and, as zero lines dated at their implantation, the implanted pairs, so a pair with an
// opening balance and no movement still shows. Every typed value is bound or parsed into codes.
std::string ExecucaoRazaoGer::SqlLinhas() const {
    // The collation is appended only to the text columns of the sort, the classifications and
    // descriptions; the numeric codes need none.
    const auto colacao = fw::ColacaoTextoBR(con_.GetDialeto());
    const auto valor = ColunaValor();
    // Without a translation the subselect yields null and coalesce falls back to the cost centre's
    // own name. The :pIdioma parameter exists in the text only when a language was asked for, so
    // BindLinhas must test the same condition.
    const std::string idiomaCentro =
        p_.CodigoIdioma != 0 ? "coalesce((select I.DESCRCENTROCUSTO from CENTROCUSTOIDIOMA I where "
                               "I.CODIGOEMPRESA = C.CODIGOEMPRESA and I.CODIGOCENTROCUSTO = "
                               "C.CODIGOCENTROCUSTO and I.CODIGOIDIOMA = :pIdioma), C.DESCRCENTROCUSTO)"
                             : "C.DESCRCENTROCUSTO";
    const std::string idiomaConta =
        p_.CodigoIdioma != 0 ? "coalesce((select I.DESCRCONTA from PLANOESPECIDIOMA I where "
                               "I.CODIGOEMPRESA = PE.CODIGOEMPRESA and I.CONTACTB = PE.CONTACTB and "
                               "I.CODIGOIDIOMA = :pIdioma), PE.DESCRCONTA)"
                             : "PE.DESCRCONTA";
    // The two parts are joined by position, so a column added to one needs its counterpart at the
    // same place in the other. The date limits sit inside each part because they differ: lines
    // fall within the period, implanted balances before it. NUMERODCTO is not returned by the
    // outer select but is needed there for the document condition.
    const auto parteA = fmt::format(
        "select LG.CHAVELCTOCTB, LG.CODIGOCENTROCUSTO, C.CLASSIFCENTROCUSTO, {0} DESCRCENTROCUSTO, "
        "LG.NATURLCTOCTB, LG.CONTACTB, PE.CLASSIFCONTA, {1} DESCRCONTA, LG.DATALCTOCTB, LG.{2} VALORLCTOGER, "
        "LC.CODIGOEMPRESA, LC.CODIGOESTAB, LC.TIPOLANCAMENTO, LC.CODIGOORIGLCTOCTB, LC.CONTACTBDEB, "
        "LC.CONTACTBCRED, LC.CODIGOHISTCTB, LC.COMPLHIST, LC.VALORLCTOCTB, LC.CODIGOUSUARIO, LC.NUMERODCTO, "
        "LC.CODIGOLOTECTB from LCTOGER LG join LCTOCTB LC on LC.CODIGOEMPRESA = LG.CODIGOEMPRESA and "
        "LC.CHAVELCTOCTB = LG.CHAVELCTOCTB join CENTROCUSTO C on C.CODIGOEMPRESA = LG.CODIGOEMPRESA and "
        "C.CODIGOCENTROCUSTO = LG.CODIGOCENTROCUSTO join PLANOESPEC PE on PE.CODIGOEMPRESA = "
        "LG.CODIGOEMPRESA "
        "and PE.CONTACTB = LG.CONTACTB where LG.CODIGOEMPRESA = :pEmpresa and LG.DATALCTOCTB between "
        ":pDataIni and :pDataFim and LG.{2} <> 0",
        idiomaCentro, idiomaConta, valor);
    // The implanted pairs of the currency asked, as the opening balances read them. Each column has the type
    // of the lines' column: PostgreSQL then plans the two parts as one scan, which it may run in parallel.
    const auto parteB = fmt::format(
        "select cast(0 as bigint) CHAVELCTOCTB, ISG.CODIGOCENTROCUSTO, C.CLASSIFCENTROCUSTO, {0} "
        "DESCRCENTROCUSTO, ISC.NATUREZASALDO NATURLCTOCTB, ISG.CONTACTB, PE.CLASSIFCONTA, {1} DESCRCONTA, "
        "ISC.DATASALDO DATALCTOCTB, cast(0 as numeric(18,2)) VALORLCTOGER, ISG.CODIGOEMPRESA, "
        "ISG.CODIGOESTAB, "
        "ISG.TIPOLANCAMENTO, cast('' as varchar(2)) CODIGOORIGLCTOCTB, cast(null as bigint) CONTACTBDEB, "
        "cast(null as bigint) CONTACTBCRED, cast(0 as integer) CODIGOHISTCTB, cast('' as varchar(1)) "
        "COMPLHIST, cast(0 as numeric(18,2)) VALORLCTOCTB, ISG.CODIGOUSUARIO, cast(null as varchar(20)) "
        "NUMERODCTO, cast(null as integer) CODIGOLOTECTB from IMPLSALDOGER ISG join IMPLSALDOCTB ISC on "
        "ISC.CODIGOEMPRESA = ISG.CODIGOEMPRESA and ISC.CODIGOESTAB = ISG.CODIGOESTAB and ISC.CODIGOMOEDA = "
        "ISG.CODIGOMOEDA and ISC.TIPOLANCAMENTO = ISG.TIPOLANCAMENTO and ISC.CONTACTB = ISG.CONTACTB join "
        "CENTROCUSTO C on C.CODIGOEMPRESA = ISG.CODIGOEMPRESA and C.CODIGOCENTROCUSTO = "
        "ISG.CODIGOCENTROCUSTO "
        "join PLANOESPEC PE on PE.CODIGOEMPRESA = ISG.CODIGOEMPRESA and PE.CONTACTB = ISG.CONTACTB where "
        "ISG.CODIGOEMPRESA = :pEmpresa and ISC.DATASALDO < :pDataIni and ISG.CODIGOMOEDA = :pMoeda",
        idiomaCentro, idiomaConta);
    std::string where = "TAB.CODIGOEMPRESA = :pEmpresa and TAB.TIPOLANCAMENTO in ('LN', 'LS')";
    where += CondicoesLinhasGer(p_, "TAB.", "TAB.");
    // A limit of zero means no limit. With a minimum above zero the implanted pairs' zero lines
    // fail the test, so those pairs show only if they have a qualifying entry.
    if (!p_.ValorMin.IsZero()) where += " and TAB.VALORLCTOGER >= :pValorMin";
    if (!p_.ValorMax.IsZero()) where += " and TAB.VALORLCTOGER <= :pValorMax";
    // Implanted rows carry a null document number, which equals nothing, so asking for a document
    // leaves them out.
    if (!p_.NumeroDoc.empty()) where += " and UPPER(TAB.NUMERODCTO) = :pNumDcto";
    if (filtroAtivo_) where += fw::ExcluirFiltroLctoCtb(*p_.FiltroLctoCtb, "TAB", "pFiltro").condicao;
    // Linha opens a group whenever a code changes, so the rows of a group must arrive together.
    // Sorting by the code as well as the classification keeps two codes of equal classification
    // from interleaving, which would open the same group several times.
    const std::string grupos =
        Ordem2()
            ? fmt::format("TAB.CLASSIFCONTA{0}, TAB.DESCRCONTA{0}, TAB.CONTACTB, TAB.CLASSIFCENTROCUSTO{0}, "
                          "TAB.CODIGOCENTROCUSTO",
                          colacao)
            : fmt::format("TAB.CLASSIFCENTROCUSTO{0}, TAB.DESCRCENTROCUSTO{0}, TAB.CODIGOCENTROCUSTO, "
                          "TAB.CLASSIFCONTA{0}, TAB.CONTACTB",
                          colacao);
    // Within a pair the rows go by date and then key, or by key alone when Ordem is 2. In date
    // order an implanted zero line comes first, since its date lies before the period.
    return fmt::format(
        "select TAB.CHAVELCTOCTB, TAB.CODIGOCENTROCUSTO, TAB.CLASSIFCENTROCUSTO, "
        "TAB.DESCRCENTROCUSTO, TAB.NATURLCTOCTB, TAB.CONTACTB, TAB.CLASSIFCONTA, TAB.DESCRCONTA, "
        "TAB.DATALCTOCTB, TAB.VALORLCTOGER, TAB.CODIGOEMPRESA, TAB.CODIGOESTAB, "
        "TAB.CODIGOORIGLCTOCTB, TAB.CONTACTBDEB, TAB.CONTACTBCRED, TAB.CODIGOHISTCTB, "
        "TAB.COMPLHIST, TAB.VALORLCTOCTB, TAB.CODIGOUSUARIO from ({} union all {}) TAB where {} "
        "order by {}, {}TAB.CHAVELCTOCTB",
        parteA, parteB, where, grupos, p_.Ordem == 2 ? "" : "TAB.DATALCTOCTB, ");
}

// Each conditional bind repeats the condition under which SqlLinhas writes that parameter.
// Changing one side alone leaves a parameter without a value or a value without a parameter.
void ExecucaoRazaoGer::BindLinhas(fw::Comando& cmd) const {
    cmd.Bind("pEmpresa", p_.CodigoEmpresa);
    cmd.Bind("pDataIni", p_.DataInicial);
    cmd.Bind("pDataFim", p_.DataFinal);
    cmd.Bind("pMoeda", p_.CodigoMoeda);
    if (p_.CodigoIdioma != 0) cmd.Bind("pIdioma", p_.CodigoIdioma);
    if (!p_.ValorMin.IsZero()) cmd.Bind("pValorMin", p_.ValorMin);
    if (!p_.ValorMax.IsZero()) cmd.Bind("pValorMax", p_.ValorMax);
    // The column is compared through UPPER, so the typed number is raised to capitals too.
    if (!p_.NumeroDoc.empty()) cmd.Bind("pNumDcto", fw::MaiusculaBR(p_.NumeroDoc));
    if (filtroAtivo_)
        for (const auto& [nome, valor] :
             fw::ExcluirFiltroLctoCtb(*p_.FiltroLctoCtb, "TAB", "pFiltro").valores)
            cmd.Bind(nome, valor);
}

void ExecucaoRazaoGer::Emitir(LinhaRazaoGer&& l) {
    // The date must be taken before the line is moved away. Lines without a date, such as headers
    // and separators, leave the last date as it was.
    if (l.Data) ultimaData_ = *l.Data;
    destino_.Acrescentar(std::move(l));
    // Headers, balances and separators are counted along with the entries.
    ++r_.linhas;
}

// A line of side `lado` moves each balance up on its group's side and down on the other.
void ExecucaoRazaoGer::Mover(int lado, const fw::Decimal& v) {
    // With both balances at 100, a credit line of 30 takes a group of nature 1 down to 70 and a
    // group of nature -1 up to 130. The two groups are tested separately because their natures may
    // differ.
    externo_.saldo += lado == externo_.natureza ? v : -v;
    interno_.saldo += lado == interno_.natureza ? v : -v;
}

// Fills only the columns of the outer group's kind. The amount goes to ValorLctoCtb when that is
// an account and to ValorLctoGer when it is a cost centre.
void ExecucaoRazaoGer::GruposDoExterno(LinhaRazaoGer& l, const fw::Decimal& saldo) const {
    if (Ordem2()) {
        l.ContaCtb = externo_.codigo;
        l.ClassifConta = externo_.classif;
        l.DescrConta = externo_.descr;
        l.ValorLctoCtb = saldo;
    } else {
        l.CodigoCentroCusto = externo_.codigo;
        l.ClassifCentroCusto = externo_.classif;
        l.DescrCentroCusto = externo_.descr;
        l.ValorLctoGer = saldo;
    }
}

// Takes code, texts and nature from the current row, so it must run while the cursor stands on the
// group's first row.
void ExecucaoRazaoGer::AbrirGrupo(Grupo& g, const fw::Comando& cmd, bool conta) const {
    g.aberto = true;
    g.codigo = cmd.GetInt64(conta ? kRgConta : kRgCentro);
    const auto descr = conta ? kRgDescrConta : kRgDescrCentro;
    g.classif = cmd.GetTexto(conta ? kRgClassifConta : kRgClassifCentro);
    g.descr = cmd.IsNull(descr) ? std::string() : cmd.GetTexto(descr);
    // Natureza may throw here, in the middle of the reading, when lines of earlier groups have
    // already reached the destination.
    g.natureza = conta ? Natureza(naturezasConta_, g.classif, "CFGPLANOESPEC")
                       : Natureza(naturezasCentro_, g.classif, "CFGCENTROCUSTO");
    g.mascara = &Mascara(g.natureza);
}

void ExecucaoRazaoGer::AbrirExterno(const fw::Comando& cmd) {
    const bool o2 = Ordem2();
    AbrirGrupo(externo_, cmd, o2);
    const auto it = saldoAntExterno_.find(externo_.codigo);
    // A group with no earlier amounts starts at zero. Otherwise the balance is signed by the
    // group's nature, so it is positive on the group's own side.
    externo_.saldo = it == saldoAntExterno_.end() ? fw::Decimal() : it->second.Saldo(externo_.natureza);
    LinhaRazaoGer cab;
    cab.Ordem = OrdemLinhaRazaoGer::CabecalhoExterno;
    cab.Historico = fmt::format("{}{} - {}   {}", o2 ? "Conta: " : "Centro de Custo: ", externo_.codigo,
                                externo_.classif, externo_.descr);
    Emitir(std::move(cab));
    LinhaRazaoGer ant;
    ant.Ordem = OrdemLinhaRazaoGer::SaldoAnterior;
    // The opening balance is dated the day before the period: a start on 1 May gives 30 April.
    ant.Data = p_.DataInicial.AddDias(-1);
    ant.Historico = "Saldo anterior...";
    ant.Saldo = externo_.mascara->Formatar(externo_.saldo);
    GruposDoExterno(ant, externo_.saldo);
    ant.NaturezaLctoGer = externo_.natureza;
    Emitir(std::move(ant));
    interno_.aberto = false;
}

void ExecucaoRazaoGer::AbrirInterno(const fw::Comando& cmd) {
    const bool o2 = Ordem2();
    // The inner group is of the other kind than the outer one, hence the negated flag.
    AbrirGrupo(interno_, cmd, !o2);
    // The pair must be set before the lookup below, and it stays in place until FecharInterno uses
    // it to find the closings.
    parInterno_ = {cmd.GetInt64(kRgCentro), cmd.GetInt64(kRgConta)};
    const auto it = saldoAnt_.find(parInterno_);
    interno_.saldo = it == saldoAnt_.end() ? fw::Decimal() : it->second.Saldo(interno_.natureza);
    LinhaRazaoGer cab;
    cab.Ordem = OrdemLinhaRazaoGer::CabecalhoInterno;
    // The two leading spaces set the inner level's texts apart from the outer group's.
    cab.Historico = fmt::format("{}{} - {}   {}", o2 ? "  Centro de Custo: " : "  Conta: ", interno_.codigo,
                                interno_.classif, interno_.descr);
    Emitir(std::move(cab));
    LinhaRazaoGer ant;
    ant.Ordem = OrdemLinhaRazaoGer::SaldoAnterior;
    ant.Data = p_.DataInicial.AddDias(-1);
    ant.Historico = "  Saldo anterior...";
    ant.Saldo = interno_.mascara->Formatar(interno_.saldo);
    if (o2) {
        ant.CodigoCentroCusto = interno_.codigo;
        ant.ClassifCentroCusto = interno_.classif;
        ant.DescrCentroCusto = interno_.descr;
        ant.ValorLctoGer = interno_.saldo;
    } else {
        ant.ContaCtb = interno_.codigo;
        ant.ClassifConta = interno_.classif;
        ant.DescrConta = interno_.descr;
        ant.ValorLctoCtb = interno_.saldo;
    }
    ant.NaturezaLctoGer = interno_.natureza;
    Emitir(std::move(ant));
}

// The pair's own closings come before its closing line, so the line shows the balance the books hold.
void ExecucaoRazaoGer::FecharInterno() {
    if (const auto it = zeramentos_.find(parInterno_); it != zeramentos_.end()) {
        for (const auto& z : it->second) {
            // Moving first makes the closing's line show the balance after it. The outer balance
            // moves as well, so the outer total already includes the closings of its pairs.
            Mover(z.natureza, z.valor);
            LinhaRazaoGer l;
            l.Data = z.data;
            l.Sequencia = 0;
            l.Historico = "Zeramento Gerencial";
            // The outer group's texts, the pair's own codes.
            GruposDoExterno(l, z.valor);
            // These lines run after GruposDoExterno and complete what it filled: it sets one code
            // and one amount, while a closing line carries both codes and both amounts.
            l.Contrapartida = Ordem2() ? parInterno_.second : parInterno_.first;
            l.CodigoCentroCusto = parInterno_.first;
            l.ContaCtb = parInterno_.second;
            l.ValorLctoCtb = z.valor;
            l.ValorLctoGer = z.valor;
            l.Valor = Mascara(z.natureza).Formatar(z.valor);
            l.Saldo = interno_.mascara->Formatar(interno_.saldo);
            l.Filial = apelidos_.Apelido(p_.CodigoEmpresa, z.estab);
            l.CodigoEmpresa = p_.CodigoEmpresa;
            l.CodigoEstab = z.estab;
            l.NaturezaLctoGer = z.natureza;
            // An origin outside 1 to 3, including the 0 that stands for null, is shown as blank.
            l.Origem = z.origem == 1   ? "Automático"
                       : z.origem == 2 ? "Digitado"
                       : z.origem == 3 ? "Importado"
                                       : "";
            Emitir(std::move(l));
        }
    }
    LinhaRazaoGer l;
    l.Ordem = OrdemLinhaRazaoGer::SaldoAtual;
    // If the pair had closings, Emitir has already moved this date on to the last of them.
    l.Data = ultimaData_;
    l.Historico = "  Saldo atual...";
    l.Saldo = interno_.mascara->Formatar(interno_.saldo);
    l.ValorLctoGer = interno_.saldo;
    l.NaturezaLctoGer = interno_.natureza;
    Emitir(std::move(l));
    interno_.aberto = false;
}

void ExecucaoRazaoGer::FecharExterno(bool outroSegue) {
    // Runs only after FecharInterno, because the last pair's closings still change this balance.
    // Unlike the inner closing line, this one is dated at the end of the period.
    LinhaRazaoGer l;
    l.Ordem = OrdemLinhaRazaoGer::SaldoAtual;
    l.Data = p_.DataFinal;
    l.Historico = "Saldo atual...";
    l.Saldo = externo_.mascara->Formatar(externo_.saldo);
    GruposDoExterno(l, externo_.saldo);
    l.NaturezaLctoGer = externo_.natureza;
    Emitir(std::move(l));
    externo_.aberto = false;
    // The separator is written only between groups, so the output does not end with one.
    if (outroSegue) {
        LinhaRazaoGer sep;
        sep.Ordem = OrdemLinhaRazaoGer::Separador;
        Emitir(std::move(sep));
    }
}

void ExecucaoRazaoGer::Linha(const fw::Comando& cmd) {
    // This test comes before any group is touched: a refused row opens no group, writes no header
    // and moves no balance. A null complement is tested as empty text.
    if (!ComplementoAceitoGer(p_, cmd.IsNull(kRgCompl) ? std::string() : cmd.GetTexto(kRgCompl))) return;
    const bool o2 = Ordem2();
    const auto codExterno = cmd.GetInt64(o2 ? kRgConta : kRgCentro);
    const auto codInterno = cmd.GetInt64(o2 ? kRgCentro : kRgConta);
    if (!externo_.aberto || codExterno != externo_.codigo) {
        // The inner group closes first, since its closings still count in the outer balance.
        if (externo_.aberto) {
            FecharInterno();
            FecharExterno(true);
        }
        // A new outer group always opens a new inner one, even when the inner code repeats, as
        // with account 5 under cost centre 10 and then under 11.
        AbrirExterno(cmd);
        AbrirInterno(cmd);
    } else if (codInterno != interno_.codigo) {
        FecharInterno();
        LinhaRazaoGer sep;
        sep.Ordem = OrdemLinhaRazaoGer::Separador;
        Emitir(std::move(sep));
        AbrirInterno(cmd);
    }
    const int lado = cmd.GetInt64(kRgNatureza) == 1 ? 1 : -1;
    const auto v = Converter(cmd.GetDecimal(kRgValor));
    // The balances move before the line is filled in, so its Saldo is the balance after this
    // entry.
    Mover(lado, v);
    LinhaRazaoGer l;
    l.Data = cmd.Valor(kRgData).AsData();
    l.Sequencia = cmd.GetInt64(kRgChave);
    // The line has a text only if its history code is known. The complement is merged into that
    // text and is not shown alone.
    if (!cmd.IsNull(kRgHist))
        if (const auto it = historicos_.find(cmd.GetInt64(kRgHist)); it != historicos_.end())
            l.Historico =
                "  " + fw::MontarHist(it->second, cmd.IsNull(kRgCompl) ? "" : cmd.GetTexto(kRgCompl));
    const auto conta = cmd.GetInt64(kRgConta);
    // The counterpart is the account on the entry's other side. For an entry debiting 101 and
    // crediting 205, the row of account 205 shows 101. If either side is null, or the row's
    // account is neither of them, it stays unset.
    if (!cmd.IsNull(kRgContaDeb) && conta == cmd.GetInt64(kRgContaDeb) && !cmd.IsNull(kRgContaCred))
        l.Contrapartida = cmd.GetInt64(kRgContaCred);
    else if (!cmd.IsNull(kRgContaCred) && conta == cmd.GetInt64(kRgContaCred) && !cmd.IsNull(kRgContaDeb))
        l.Contrapartida = cmd.GetInt64(kRgContaDeb);
    l.Valor = Mascara(lado).Formatar(v);
    l.Saldo = interno_.mascara->Formatar(interno_.saldo);
    if (!cmd.IsNull(kRgEstab)) {
        l.CodigoEstab = static_cast<int>(cmd.GetInt64(kRgEstab));
        l.Filial = apelidos_.Apelido(p_.CodigoEmpresa, *l.CodigoEstab);
    }
    if (!cmd.IsNull(kRgUsuario))
        if (const auto it = usuarios_.find(cmd.GetInt64(kRgUsuario)); it != usuarios_.end())
            l.Usuario = it->second;
    if (!cmd.IsNull(kRgOrigem)) l.Origem = cmd.GetTexto(kRgOrigem);
    l.ContaCtb = conta;
    l.ClassifConta = cmd.GetTexto(kRgClassifConta);
    l.DescrConta = cmd.IsNull(kRgDescrConta) ? std::string() : cmd.GetTexto(kRgDescrConta);
    l.CodigoCentroCusto = cmd.GetInt64(kRgCentro);
    l.ClassifCentroCusto = cmd.GetTexto(kRgClassifCentro);
    l.DescrCentroCusto = cmd.IsNull(kRgDescrCentro) ? std::string() : cmd.GetTexto(kRgDescrCentro);
    l.CodigoEmpresa = static_cast<int>(cmd.GetInt64(kRgEmpresa));
    // This is the amount of the joined accounting entry, while v is the amount of the cost-centre
    // row itself, so the two can differ.
    l.ValorLctoCtb = cmd.IsNull(kRgValorCtb) ? fw::Decimal() : Converter(cmd.GetDecimal(kRgValorCtb));
    l.ValorLctoGer = v;
    l.NaturezaLctoGer = lado;
    Emitir(std::move(l));
}

ResultadoRazaoGer ExecucaoRazaoGer::Executar(const std::function<bool()>& prosseguir) {
    // A filter without origins counts as none. Since && stops at the first false test, an absent
    // filter is not dereferenced.
    filtroAtivo_ = p_.FiltroLctoCtb.has_value() && !p_.FiltroLctoCtb->origens.empty();
    r_.filtroAtivo = filtroAtivo_;
    // Decided before the first reading because the column and table names, and Converter, depend
    // on it. With currency 0 the lookup is skipped.
    funcional_ = p_.CodigoMoeda != 0 &&
                 fw::TnUtilOpcaoMoedaFuncional(con_).TemFilialComOpcaoValida(
                     p_.CodigoEmpresa, p_.CodigoMoeda, p_.CodEstab, p_.DataInicial, p_.DataFinal);
    // Read before the lines are opened: a query run while they are open (the nicknames were read on their
    // first line) makes PostgreSQL's driver hold every remaining line in memory first.
    LerSaldosAnteriores();
    // The natures must be loaded before the first row, as AbrirGrupo asks for them as soon as a
    // group opens.
    LerNaturezas();
    LerZeramentosPeriodo();
    LerTextos();
    LerApelidos();
    auto cmd = con_.Preparar(SqlLinhas());
    BindLinhas(*cmd);
    fw::AbrirLeituraLonga(*cmd);
    // The callback is asked after each row, and an empty one means reading to the end. When it
    // answers false the groups still open are closed below, so a stopped run also ends with
    // closing balances, covering the rows read so far.
    while (cmd->Proximo()) {
        Linha(*cmd);
        if (prosseguir && !prosseguir()) break;
    }
    cmd->Fechar();
    // With no accepted row no group was opened, and nothing at all is emitted.
    if (externo_.aberto) {
        FecharInterno();
        FecharExterno(false);
    }
    // Read last, because rows are still being converted while the lines are read.
    r_.cotacaoInvalida = cotacao_.CotacaoInvalida();
    return r_;
}

} // namespace

ResultadoRazaoGer GerarRazaoGer(fw::Conexao& con, const ParametrosRazaoGer& p, DestinoRazaoGer& destino,
                                const std::function<bool()>& prosseguir) {
    // The object lives for this one call, so the references it keeps need to last only until the
    // return. A group without a nature leaves as an ENaturezaRazaoGer for the caller to handle.
    return ExecucaoRazaoGer(con, p, destino).Executar(prosseguir);
}

std::string AgruparContaCtbRazaoGer(fw::Conexao& con, int empresa, const std::string& filtro) {
    // The columns must stay in the order code, type, classification, which AgruparRazaoGer reads
    // by position.
    return AgruparRazaoGer(con, empresa, filtro,
                           "select CONTACTB, TIPOCONTA, CLASSIFCONTA from PLANOESPEC where CODIGOEMPRESA = "
                           ":pEmpresa order by CLASSIFCONTA, CONTACTB");
}

std::string AgruparCentroCustoRazaoGer(fw::Conexao& con, int empresa, const std::string& filtro) {
    // Same column order as the account query, so both charts go through the same expansion.
    return AgruparRazaoGer(con, empresa, filtro,
                           "select CODIGOCENTROCUSTO, TIPOCENTROCUSTO, CLASSIFCENTROCUSTO from CENTROCUSTO "
                           "where CODIGOEMPRESA = :pEmpresa order by CLASSIFCENTROCUSTO, CODIGOCENTROCUSTO");
}

namespace {

// The least of the cost-centre tables the ledger reads that the cost-centre library owns: the natures of
// the cost-centre groups and the cost centres' names per language.
fw::TabelaDef CfgCentroCustoRazaoGer() {
    fw::TabelaDef t{.nome = "CFGCENTROCUSTO", .chavePrimaria = {"CODIGOEMPRESA"}, .dono = false};
    t.colunas.push_back(fw::irmaos::Obrigatoria("CODIGOEMPRESA", fw::TipoColuna::Smallint));
    // Builds NATURGRUPO1 to NATURGRUPO9, the names LerNaturezas selects. The columns are not
    // declared mandatory, which matches its reading a null as 0.
    for (int g = 1; g <= 9; ++g)
        t.colunas.push_back(
            fw::irmaos::ColunaTabela("NATURGRUPO" + std::to_string(g), fw::TipoColuna::Smallint));
    return t;
}

// The key allows one name per company, cost centre and language, so the subselect in SqlLinhas
// finds at most one row.
fw::TabelaDef CentroCustoIdiomaRazaoGer() {
    return {.nome = "CENTROCUSTOIDIOMA",
            .colunas = {fw::irmaos::Obrigatoria("CODIGOEMPRESA", fw::TipoColuna::Smallint),
                        fw::irmaos::Obrigatoria("CODIGOCENTROCUSTO", fw::TipoColuna::Bigint),
                        fw::irmaos::Obrigatoria("CODIGOIDIOMA", fw::TipoColuna::Integer),
                        fw::irmaos::Texto("DESCRCENTROCUSTO", 50)},
            .chavePrimaria = {"CODIGOEMPRESA", "CODIGOCENTROCUSTO", "CODIGOIDIOMA"},
            .dono = false};
}

} // namespace

// These objects are not used by name; constructing them during static initialization is what hands
// the two definitions over.
static const fw::RegistrarTabela registroCfgCentroCustoRazaoGer{CfgCentroCustoRazaoGer()};
static const fw::RegistrarTabela registroCentroCustoIdiomaRazaoGer{CentroCustoIdiomaRazaoGer()};

} // namespace vorn
