/*
 * Exports a company's chart of accounts, cost centres, accounting entries and monthly balances to
 * text files, all read inside one transaction. The two public generating functions open that
 * transaction and run a generator that is used once, which either writes the whole set or only the
 * entries. For each file a producer method reads its rows and passes them to a buffered writer,
 * which formats and counts the lines. The chart is loaded into memory before the chart and balance
 * files, because parent codes and the choice of balance rows depend on it; the entries file does
 * without it.
 */
#include "core/audit_sped/ArquivosSINCO.h"

#include "framework/accounting/Classificacao.h"
#include "framework/accounting/HistoricoTexto.h"
#include "framework/base/Codificacao.h"
#include "framework/base/Decimal.h"
#include "framework/base/Erros.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Comando.h"
#include "framework/db/Conexao.h"
#include "framework/db/Filtros.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>

namespace vorn {
namespace {

using fw::Variant;

// Name under which the balance engine is created at run time; the object behind it must be a
// TnDMPowerParam.
constexpr const char* kMotorSaldoSINCO = "TVornDPGerarSaldoCtbIndividual";
constexpr std::string_view kFimLinhaSINCO = "\r\n";
// Lines are handed to the file in parts of about this size.
constexpr std::size_t kParteArquivoSINCO = 1 << 16;

// Streams the lines of one file in Windows-1252, counting them.
class EscritorSINCO {
public:
    // Keeps only a reference to the function, which must therefore outlive the writer.
    explicit EscritorSINCO(const std::function<void(std::string_view)>& gravar) : gravar_(gravar) {}
    ~EscritorSINCO() = default;
    // A copy would carry the same pending lines and write them a second time.
    EscritorSINCO(const EscritorSINCO&) = delete;
    EscritorSINCO& operator=(const EscritorSINCO&) = delete;

    // Accepts owned strings by viewing them for the length of the call. A line may have at most 16
    // values; the callers in this unit pass 5, 3 and 8.
    void Linha(std::span<const CampoSINCO> leiaute, std::span<const std::string> valores) {
        std::array<std::string_view, 16> vistas;
        for (std::size_t i = 0; i < valores.size() && i < vistas.size(); ++i)
            vistas[i] = valores[i];
        Linha(leiaute, std::span<const std::string_view>(vistas.data(), valores.size()));
    }
    // The size is checked after the line end is added, so a part always holds whole lines and may
    // pass 65536 characters by less than one line.
    void Linha(std::span<const CampoSINCO> leiaute, std::span<const std::string_view> valores) {
        AcrescentarLinhaSINCO(buffer_, leiaute, valores);
        buffer_ += kFimLinhaSINCO;
        ++linhas_;
        if (buffer_.size() >= kParteArquivoSINCO) Descarregar();
    }
    // Must be called after the last line: the destructor does not flush, so whatever is still in
    // the buffer would be lost without it.
    std::int64_t Concluir() {
        Descarregar();
        return linhas_;
    }

private:
    void Descarregar() {
        if (!buffer_.empty()) gravar_(buffer_);
        buffer_.clear();
    }

    const std::function<void(std::string_view)>& gravar_;
    std::string buffer_;
    std::int64_t linhas_ = 0;
};

// Creates the file (also when no line comes) and answers its lines.
std::int64_t GravarArquivoSINCO(const std::filesystem::path& arquivo,
                                const std::function<void(EscritorSINCO&)>& produzir) {
    std::int64_t linhas = 0;
    fw::GravarArquivoEmPartes(
        arquivo,
        [&](const std::function<void(std::string_view)>& gravar) {
            // The writer lives inside the callback because it refers to the function received
            // there. Concluir runs after the producer, and its count leaves through the captured
            // variable.
            EscritorSINCO escritor(gravar);
            produzir(escritor);
            linhas = escritor.Concluir();
        },
        fw::Codificacao::Cp1252);
    return linhas;
}

std::string TextoSINCO(const fw::Comando& c, std::size_t i) {
    return c.IsNull(i) ? std::string() : c.GetTexto(i);
}

// Holds the session's connection and the parameters by reference, so both must outlive it. Each
// public method moves the result out, so an object serves for one run only.
class GeradorSINCO {
public:
    GeradorSINCO(fw::Sessao& sessao, const ParametrosSINCO& p, std::filesystem::path pasta)
        : con_(sessao.GetConexao()), p_(p), pasta_(std::move(pasta)) {}

    ResultadoSINCO Gerar() {
        // Asked once, so that the presence of CENTROCUSTO.TXT and the centre codes in LANCA.TXT
        // follow the same answer.
        const bool usaCentroCusto = UsaCentroCusto();
        // Must come before PLANO.TXT and SALDO.TXT: with empty maps the chart would find no parent
        // accounts and every balance row would be skipped.
        CarregarPlano();
        Arquivo("PLANO.TXT", [&](EscritorSINCO& e) { EscreverPlano(e); });
        if (usaCentroCusto) Arquivo("CENTROCUSTO.TXT", [&](EscritorSINCO& e) { EscreverCentrosCusto(e); });
        Arquivo("LANCA.TXT", [&](EscritorSINCO& e) { EscreverLancamentos(e, usaCentroCusto); });
        Arquivo("SALDO.TXT", [&](EscritorSINCO& e) { EscreverSaldos(e); });
        return std::move(resultado_);
    }

    // The chart is not loaded here, since the entries query brings the classifications through its
    // own joins.
    ResultadoSINCO GerarLancamentos() {
        const bool usaCentroCusto = UsaCentroCusto();
        Arquivo("LANCA.TXT", [&](EscritorSINCO& e) { EscreverLancamentos(e, usaCentroCusto); });
        return std::move(resultado_);
    }

private:
    void Arquivo(const char* nome, const std::function<void(EscritorSINCO&)>& produzir) {
        const auto caminho = pasta_ / nome;
        // The file is recorded only once it has been written, together with its line count; an
        // exception in the producer leaves it out of the list.
        resultado_.arquivos.push_back({caminho, GravarArquivoSINCO(caminho, produzir)});
    }

    // The company's accounting configuration in force at the period's end has cost centres switched on.
    bool UsaCentroCusto() {
        // The subquery picks the latest start date up to the period's end, and the switch is
        // tested on that row alone. With '1' starting in 2020 and '0' starting in 2023, a period
        // ending in 2024 returns no row and counts as off, although an older row has it on.
        const auto rs = fw::ExecutarSQLRO(
            con_,
            "SELECT C.CODIGOEMPRESA FROM CFGEMPRESACTB C WHERE C.CODIGOEMPRESA = :pCodigoEmpresa AND "
            "C.UTILCENTROCUSTO = '1' AND C.INICIOUTILCENTROCUSTO = (SELECT MAX(CB.INICIOUTILCENTROCUSTO) "
            "FROM "
            "CFGEMPRESACTB CB WHERE CB.CODIGOEMPRESA = C.CODIGOEMPRESA AND CB.INICIOUTILCENTROCUSTO <= "
            ":pDataFinal)",
            {Variant(p_.empresa), Variant(p_.dataFinal)});
        return rs->RecordCount() > 0;
    }

    // The chart's classifications held once: the synthetic ones and the first account of each.
    void CarregarPlano() {
        const auto rs = fw::ExecutarSQLRO(con_,
                                          "SELECT CONTACTB, CLASSIFCONTA, TIPOCONTA FROM PLANOESPEC WHERE "
                                          "CODIGOEMPRESA = :pCodigoEmpresa ORDER BY CLASSIFCONTA, CONTACTB",
                                          {Variant(p_.empresa)});
        for (std::size_t i = 0; i < rs->RecordCount(); ++i) {
            const auto classif = rs->Valor(i, 1).IsNull() ? std::string() : rs->Valor(i, 1).AsString();
            const auto conta = rs->Valor(i, 0).AsInt64();
            // try_emplace keeps the first account seen, and the query orders by account within a
            // classification: if 10 and 25 share one, 10 stays.
            contaDaClassif_.try_emplace(classif, conta);
            // Type 1 is synthetic and is kept by classification; other types are kept by account
            // number, which is how the balances look them up.
            if (rs->Valor(i, 2).AsInt() == 1)
                sinteticas_.insert(classif);
            else
                analiticas_.emplace(conta, classif);
        }
    }

    // Finds the parent by classification. An analytic account that shares its classification with
    // a synthetic one has that classification as its parent; otherwise the last level is removed.
    // If the parent is 1.01 and its first account is 10, the result is "10" in the Codigo form, or
    // "1.0110" handed to SemPontosSINCO in the other. A parent absent from the chart is
    // represented by its classification alone.
    std::string CodigoContaSuperior(const std::string& classif, int tipoConta) const {
        const auto pai = tipoConta != 1 && sinteticas_.contains(classif)
                             ? classif
                             : fw::RetirarUltimoNivelClassificacao(classif);
        const auto achada = contaDaClassif_.find(pai);
        if (p_.forma == FormaCodigoSINCO::Codigo)
            return achada == contaDaClassif_.end() ? pai : std::to_string(achada->second);
        return SemPontosSINCO(achada == contaDaClassif_.end() ? pai : pai + std::to_string(achada->second));
    }

    void EscreverPlano(EscritorSINCO& e) {
        // Ordering by type within a classification puts a synthetic account (1) ahead of an
        // analytic one (2) that shares it.
        auto c = fw::ExecutarSQLCursor(con_,
                                       "SELECT CONTACTB, CLASSIFCONTA, DESCRCONTA, TIPOCONTA, DATAHORACADAST "
                                       "FROM PLANOESPEC WHERE CODIGOEMPRESA = :pCodigoEmpresa ORDER BY "
                                       "CLASSIFCONTA, TIPOCONTA, DESCRCONTA",
                                       {Variant(p_.empresa)});
        while (c->Proximo()) {
            const auto classif = TextoSINCO(*c, 1);
            // A null type becomes 0 and is then written as "A", like every type other than 1.
            const int tipo = c->IsNull(3) ? 0 : static_cast<int>(c->GetInt64(3));
            const auto cadastro = c->IsNull(4) ? fw::Data() : c->Valor(4).AsDataHora().GetData();
            const std::array<std::string, 5> valores{
                DataSINCO(cadastro), CodigoSINCO(p_.forma, classif, c->GetInt64(0)), tipo == 1 ? "S" : "A",
                CodigoContaSuperior(classif, tipo), TextoSINCO(*c, 2)};
            e.Linha(kLeiautePlanoSINCO, valores);
        }
    }

    // " AND L.CODIGOESTAB ..." with its codes appended to the values.
    std::string FiltroEstab(fw::Valores& valores) const {
        return fw::FiltroIntervaloVinculado("L.CODIGOESTAB", p_.estabs, valores);
    }

    void EscreverCentrosCusto(EscritorSINCO& e) {
        // The three fixed values go in first; FiltroEstab then appends its codes while the text is
        // being built, so the list is complete only after the format call and must not be used
        // before it.
        fw::Valores valores{Variant(p_.empresa), Variant(p_.dataInicial), Variant(p_.dataFinal)};
        // The inner joins list only centres with a split row on an entry of the period and the
        // chosen establishments. DISTINCT is needed because one centre can appear in many entries.
        const auto sql = fmt::format(
            "SELECT DISTINCT C.CODIGOCENTROCUSTO, C.CLASSIFCENTROCUSTO, C.DESCRCENTROCUSTO FROM CENTROCUSTO "
            "C "
            "JOIN LCTOGER G ON G.CODIGOEMPRESA = C.CODIGOEMPRESA AND G.CODIGOCENTROCUSTO = "
            "C.CODIGOCENTROCUSTO JOIN LCTOCTB L ON L.CODIGOEMPRESA = G.CODIGOEMPRESA AND L.CHAVELCTOCTB = "
            "G.CHAVELCTOCTB WHERE L.CODIGOEMPRESA = :pCodigoEmpresa AND L.DATALCTOCTB BETWEEN :pDataInicial "
            "AND :pDataFinal{} ORDER BY C.CLASSIFCENTROCUSTO, C.CODIGOCENTROCUSTO",
            FiltroEstab(valores));
        auto c = fw::ExecutarSQLCursor(con_, sql, valores);
        // Every centre carries the first day of the period as its date, so the text is made once.
        const auto data = DataSINCO(p_.dataInicial);
        while (c->Proximo()) {
            const std::array<std::string, 3> valoresLinha{
                data, CodigoSINCO(p_.forma, TextoSINCO(*c, 1), c->GetInt64(0)), TextoSINCO(*c, 2)};
            e.Linha(kLeiauteCentroCustoSINCO, valoresLinha);
        }
    }

    // The entry rows: without cost centres one per entry; with them the split rows of each side, the
    // unsplit side of an entry split on the other side, and the entries split on neither side.
    std::string SqlLancamentos(bool usaCentroCusto, fw::Valores& valores) const {
        // Builds the 14 columns shared by all parts of the query. UNION ALL needs them in the same
        // order, and EscreverLancamentos reads them by position, so a column moved here must be
        // moved there and in the ORDER BY too. The LEFT JOINs keep entries that lack an account on
        // one side or a history.
        const auto colunas = [](const char* valor, const char* centro, const char* classifCentro,
                                const char* natureza, int ordem) {
            return fmt::format(
                "SELECT L.CHAVELCTOCTB, L.DATALCTOCTB, {}, L.CODIGOHISTCTB, L.COMPLHIST, L.CONTACTBDEB, "
                "L.CONTACTBCRED, PD.CLASSIFCONTA CLASSIFCONTADEB, PC.CLASSIFCONTA CLASSIFCONTACRED, "
                "H.DESCRHISTCTB, {} CODIGOCENTROCUSTO, {} CLASSIFCENTROCUSTO, {} NATURLCTOCTB, {} ORDEM "
                "FROM LCTOCTB L LEFT JOIN PLANOESPEC PD ON PD.CODIGOEMPRESA = L.CODIGOEMPRESA AND "
                "PD.CONTACTB = L.CONTACTBDEB LEFT JOIN PLANOESPEC PC ON PC.CODIGOEMPRESA = L.CODIGOEMPRESA "
                "AND PC.CONTACTB = L.CONTACTBCRED LEFT JOIN HISTORICOCTB H ON H.CODIGOHISTCTB = "
                "L.CODIGOHISTCTB ",
                valor, centro, classifCentro, natureza, ordem);
        };
        // One condition for every part: a name that repeats takes one value.
        valores.insert(valores.end(), {Variant(p_.empresa), Variant(p_.dataInicial), Variant(p_.dataFinal)});
        // FiltroEstab runs once and its text is reused in each part; calling it per part would
        // append the codes again.
        const auto filtro = " L.CODIGOEMPRESA = :pCodigoEmpresa AND L.DATALCTOCTB BETWEEN :pDataInicial AND "
                            ":pDataFinal" +
                            FiltroEstab(valores);
        // The nulls are cast so that these columns have a definite type to match the centre code
        // and classification of the first part.
        constexpr const char* kSemCentro = "CAST(NULL AS BIGINT)";
        constexpr const char* kSemClassif = "CAST(NULL AS VARCHAR(30))";
        // Nature 0 marks a row that stands for both sides of the entry, so one row yields the
        // credit and the debit line.
        if (!usaCentroCusto)
            return colunas("L.VALORLCTOCTB", kSemCentro, kSemClassif, "0", 4) + "WHERE" + filtro +
                   " ORDER BY 2, 1";
        // A side is split when the entry has a split row of that side's nature on that side's account.
        const auto dividido = [](const char* natureza, const char* conta) {
            return fmt::format("EXISTS (SELECT 1 FROM LCTOGER G WHERE G.CODIGOEMPRESA = L.CODIGOEMPRESA AND "
                               "G.CHAVELCTOCTB = L.CHAVELCTOCTB AND G.NATURLCTOCTB = {} AND G.CONTACTB = {})",
                               natureza, conta);
        };
        const auto debDividido = dividido("1", "L.CONTACTBDEB");
        const auto credDividido = dividido("-1", "L.CONTACTBCRED");
        // The four parts together cover each side of an entry. For an entry of 100 whose debit is
        // split into 60 and 40 and whose credit is not split, this part gives two rows of nature 1
        // and the third gives one row of nature -1 with 100, so debits and credits both total 100.
        // When both sides are split, only this part returns rows.
        std::string sql =
            colunas("G.VALORLCTOGER", "C.CODIGOCENTROCUSTO", "C.CLASSIFCENTROCUSTO", "G.NATURLCTOCTB", 1) +
            "JOIN LCTOGER G ON G.CODIGOEMPRESA = L.CODIGOEMPRESA AND G.CHAVELCTOCTB = "
            "L.CHAVELCTOCTB AND G.DATALCTOCTB = L.DATALCTOCTB JOIN CENTROCUSTO C ON "
            "C.CODIGOEMPRESA = G.CODIGOEMPRESA AND C.CODIGOCENTROCUSTO = G.CODIGOCENTROCUSTO "
            "WHERE" +
            filtro;
        // Credit split, debit whole: the debit goes out once with the full value and no centre.
        sql += " UNION ALL " + colunas("L.VALORLCTOCTB", kSemCentro, kSemClassif, "1", 2) +
               "WHERE L.CONTACTBDEB IS NOT NULL AND " + credDividido + " AND NOT " + debDividido + " AND" +
               filtro;
        // The mirror case: debit split, credit whole, so the credit goes out once with the full
        // value.
        sql += " UNION ALL " + colunas("L.VALORLCTOCTB", kSemCentro, kSemClassif, "-1", 3) +
               "WHERE L.CONTACTBCRED IS NOT NULL AND " + debDividido + " AND NOT " + credDividido + " AND" +
               filtro;
        sql += " UNION ALL " + colunas("L.VALORLCTOCTB", kSemCentro, kSemClassif, "0", 4) + "WHERE NOT " +
               debDividido + " AND NOT " + credDividido + " AND" + filtro;
        // Columns are ordered by position: date, entry, part, nature, centre classification and
        // centre code. Within the split rows of one entry, credits (-1) therefore come before
        // debits (1).
        return sql + " ORDER BY 2, 1, 14, 13, 12, 11";
    }

    // Turns each query row into one or two lines, depending on its nature and on which sides have
    // a classified account.
    void EscreverLancamentos(EscritorSINCO& e, bool usaCentroCusto) {
        fw::Valores valores;
        const auto sql = SqlLancamentos(usaCentroCusto, valores);
        auto c = fw::ExecutarSQLCursor(con_, sql, valores);
        // Rows come by date: its text is made once per day.
        fw::Data ultimaData;
        std::string textoData;
        while (c->Proximo()) {
            const auto valor = c->IsNull(2) ? fw::Decimal() : c->GetDecimal(2);
            const auto data = c->Valor(1).AsData();
            // A negative value does not stop the run: the entry is reported in the result's errors
            // and neither of its lines is written.
            if (valor < fw::Decimal()) {
                resultado_.erros.push_back(fmt::format("O lançamento {} de {} tem valor negativo ({}) e não "
                                                       "foi gravado no LANCA.TXT.",
                                                       c->GetInt64(0), data.ToString(), valor.ToStringBR(2)));
                continue;
            }
            // The empty text forces the first row through, when there is no previous day to
            // compare with.
            if (textoData.empty() || data != ultimaData) {
                ultimaData = data;
                textoData = DataSINCO(data);
            }
            const auto natureza = c->IsNull(12) ? 0 : c->GetInt64(12);
            // A side with no account, or with an account that has no classification in the chart,
            // becomes an empty text; the opposite line then shows an empty counterpart.
            const auto conta = [&](std::size_t colConta, std::size_t colClassif) {
                return c->IsNull(colClassif)
                           ? std::string()
                           : CodigoSINCO(p_.forma, c->GetTexto(colClassif), c->GetInt64(colConta));
            };
            const auto deb = conta(5, 7);
            const auto cred = conta(6, 8);
            const auto centro =
                c->IsNull(10) ? std::string() : CodigoSINCO(p_.forma, TextoSINCO(*c, 11), c->GetInt64(10));
            auto historico = fw::Trim(fw::MontarHist(TextoSINCO(*c, 9), TextoSINCO(*c, 4)));
            // The history column is not left blank: an entry with neither description nor
            // complement gets "0".
            if (historico.empty()) historico = "0";
            const auto textoValor = ValorSINCO(valor);
            const auto chave = p_.incluirChave ? std::to_string(c->GetInt64(0)) : std::string();
            // The array only views strings that live until the end of this iteration, so the line
            // must be written right away. Its values follow the layout's order, and the eighth is
            // left empty.
            const auto linha = [&](std::string_view contaLado, std::string_view contrapartida,
                                   std::string_view lado) {
                const std::array<std::string_view, 9> v{
                    textoData, contaLado, centro, contrapartida, textoValor, lado, chave, {}, historico};
                e.Linha(kLeiauteLancaSINCO, v);
            };
            // Nature 0 passes both tests and writes the credit line and then the debit line; -1
            // writes only the credit and 1 only the debit. A side without a classification is
            // skipped in any case.
            if (!c->IsNull(8) && natureza <= 0) linha(cred, deb, "C");
            if (!c->IsNull(7) && natureza >= 0) linha(deb, cred, "D");
        }
    }

    // The nature of each group of the chart (1 debit, -1 credit).
    std::array<int, 10> NaturezasGrupos() {
        // Indexed by the group number itself, so position 0 is unused. Groups with no
        // configuration, or with a null one, count as debit.
        std::array<int, 10> naturezas;
        naturezas.fill(1);
        const auto rs = fw::ExecutarSQLRO(con_,
                                          "SELECT NATURGRUPO1, NATURGRUPO2, NATURGRUPO3, NATURGRUPO4, "
                                          "NATURGRUPO5, NATURGRUPO6, NATURGRUPO7, NATURGRUPO8, NATURGRUPO9 "
                                          "FROM CFGPLANOESPEC WHERE CODIGOEMPRESA = :pCodigoEmpresa",
                                          {Variant(p_.empresa)});
        if (rs->RecordCount() > 0)
            for (std::size_t g = 1; g <= 9; ++g)
                if (!rs->Valor(0, g - 1).IsNull()) naturezas[g] = rs->Valor(0, g - 1).AsInt() == -1 ? -1 : 1;
        return naturezas;
    }

    // Runs the balance engine for the period, keeps the analytic accounts that have some value and
    // writes them by month.
    void EscreverSaldos(EscritorSINCO& e) {
        const auto naturezas = NaturezasGrupos();
        auto modulo = fw::CriarDMNovo(kMotorSaldoSINCO);
        // The cast is to a reference, so a module of another type raises std::bad_cast instead of
        // going on with a null pointer.
        auto& motor = dynamic_cast<fw::TnDMPowerParam&>(*modulo);
        // Parameters are cleared, then applied, and only then is the engine run; the data set is
        // read after that.
        motor.LimparParamsINI();
        motor.AplicarTextos({{"pCodigoEmpresa", std::to_string(p_.empresa)},
                             {"pCodigoEstab", fw::Trim(p_.estabs)},
                             {"pContaCtb", ""},
                             {"pClassifConta", ""},
                             {"pDataInicial", p_.dataInicial.ToString()},
                             {"pDataFinal", p_.dataFinal.ToString()},
                             {"pCodigoMoeda", "0"},
                             {"pRelacionarEstab", "0"},
                             {"pTipoAgruparData", "2"},
                             {"pTotalizarSintetica", "1"},
                             {"pConsiderarFiltroLctoCtb", "0"},
                             {"pListarContasMovimentoZero", "0"}});
        motor.Executar();
        // This refers to a component of the engine, so modulo must stay alive until the loop over
        // the balances ends.
        auto& saldos = motor.Componente<fw::TnClientDataSet>("nClientDataSet");
        struct LinhaSaldo {
            fw::Data mes;
            std::array<std::string, 8> valores;
        };
        std::vector<LinhaSaldo> linhas;
        // The first digit of the classification gives the group, and anything outside 1 to 9 falls
        // back to group 1. A negative balance flips the group's side: in a credit group, 100 gives
        // "C" and -100 gives "D"; in a debit group, 100 gives "D".
        const auto lado = [&](const std::string& classif, const fw::Decimal& saldo) {
            const int grupo =
                !classif.empty() && classif[0] >= '1' && classif[0] <= '9' ? classif[0] - '0' : 1;
            const bool negativo = saldo < fw::Decimal();
            return (naturezas[static_cast<std::size_t>(grupo)] == 1) != negativo ? "D" : "C";
        };
        const auto decimal = [&](const char* campo) {
            const auto& f = saldos.FieldByName(campo);
            return f.IsNull() ? fw::Decimal() : f.AsDecimal();
        };
        for (saldos.First(); !saldos.Eof(); saldos.Next()) {
            const auto conta = analiticas_.find(saldos.FieldByName("CONTACTB").AsInt64());
            // Drops the rows of accounts that are not in the analytic map, such as synthetic
            // totals.
            if (conta == analiticas_.end()) continue;
            const auto anterior = decimal("SALDOANTERIOR"), debito = decimal("DEBITO"),
                       credito = decimal("CREDITO"), atual = decimal("SALDOATUAL");
            // All four values must be zero to drop the row: an account that opens and closes at
            // zero but had movement is still written.
            if (anterior.IsZero() && debito.IsZero() && credito.IsZero() && atual.IsZero()) continue;
            const auto classifLinha = saldos.FieldByName("CLASSIFCONTA").AsString();
            const auto mes = saldos.FieldByName("DATASALDO").AsData();
            // The date written is the last day of the month. The account code uses the
            // classification from the loaded chart, while the sides use the one from the engine's
            // row.
            linhas.push_back(
                {mes,
                 {DataSINCO(mes.UltimoDiaMes()), CodigoSINCO(p_.forma, conta->second, conta->first),
                  ValorSINCO(anterior), lado(classifLinha, anterior), ValorSINCO(debito), ValorSINCO(credito),
                  ValorSINCO(atual), lado(classifLinha, atual)}});
        }
        // Month by month, each month in the engine's order.
        std::stable_sort(linhas.begin(), linhas.end(),
                         [](const LinhaSaldo& a, const LinhaSaldo& b) { return a.mes < b.mes; });
        for (const auto& l : linhas)
            e.Linha(kLeiauteSaldoSINCO, l.valores);
    }

    fw::Conexao& con_;
    const ParametrosSINCO& p_;
    std::filesystem::path pasta_;
    // These three maps are filled by CarregarPlano and stay empty when only the entries are
    // generated.
    std::unordered_map<std::string, std::int64_t> contaDaClassif_;
    std::set<std::string> sinteticas_;
    std::map<std::int64_t, std::string> analiticas_;
    ResultadoSINCO resultado_;
};

} // namespace

// A file that does not exist is not an error for remove, so this can run on an empty folder. Any
// other failure stops at that file and leaves the following ones in place.
void ApagarArquivosSINCO(const std::filesystem::path& pasta) {
    for (const auto& nome : kNomesArquivosSINCO) {
        std::error_code erro;
        std::filesystem::remove(pasta / nome, erro);
        if (erro) throw fw::ENError(fmt::format("Não foi possível apagar {}: {}", nome, erro.message()));
    }
}

namespace {

// Runs the whole generation inside one read transaction. It is ended on both paths, and with a
// commit even after an exception, since reading leaves nothing to undo; the exception then goes on
// to the caller.
ResultadoSINCO LerEmTransacaoSINCO(fw::Sessao& sessao, const std::function<ResultadoSINCO()>& gerar) {
    auto& con = sessao.GetConexao();
    con.StartTransactionRO(1);
    try {
        auto resultado = gerar();
        con.CommitRO(1);
        return resultado;
    } catch (...) {
        con.CommitRO(1);
        throw;
    }
}

} // namespace

// The generator is a temporary created after the transaction starts; its result is moved out
// before it is destroyed.
ResultadoSINCO GerarArquivosSINCO(fw::Sessao& sessao, const ParametrosSINCO& p,
                                  const std::filesystem::path& pasta) {
    return LerEmTransacaoSINCO(sessao, [&] { return GeradorSINCO(sessao, p, pasta).Gerar(); });
}

// Writes LANCA.TXT alone, under the same transaction rule as the full set.
ResultadoSINCO GerarLancamentosSINCO(fw::Sessao& sessao, const ParametrosSINCO& p,
                                     const std::filesystem::path& pasta) {
    return LerEmTransacaoSINCO(sessao, [&] { return GeradorSINCO(sessao, p, pasta).GerarLancamentos(); });
}

} // namespace vorn
