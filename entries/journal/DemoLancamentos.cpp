#include "entries/journal/DemoLancamentos.h"

#include "entries/journal/ChaveLctoCtb.h"
#include "entries/managerial_balances/LoteSaldoCtb.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/DemoModulos.h"

#include <fmt/format.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>

namespace vorn {
namespace {

constexpr std::size_t kLinhasPorComando = 200;
constexpr const char* kColunas =
    "CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, TIPOLANCAMENTO, "
    "CONTACTBDEB, CONTACTBCRED, CODIGOHISTCTB, VALORLCTOCTB, TRANSCTB, DATAHORALCTOCTB";
constexpr std::size_t kQtdColunas = 11;

// One INSERT of `linhas` rows, each value a parameter named `prefixo` + row + "_" + column.
std::string InsertEmLote(std::string_view tabela, std::string_view colunas, std::size_t qtdColunas,
                         std::string_view prefixo, std::size_t linhas) {
    std::string sql = fmt::format("INSERT INTO {} ({}) VALUES ", tabela, colunas);
    for (std::size_t l = 0; l < linhas; ++l) {
        sql += l ? ", (" : "(";
        for (std::size_t c = 0; c < qtdColunas; ++c)
            sql += fmt::format("{}:{}{}_{}", c ? ", " : "", prefixo, l, c);
        sql += ")";
    }
    return sql;
}

std::string InsertLctoCtbEmLote(std::size_t linhas) {
    return InsertEmLote("LCTOCTB", kColunas, kQtdColunas, "p", linhas);
}

constexpr const char* kColunasGer =
    "CODIGOEMPRESA, CHAVELCTOCTB, NATURLCTOCTB, CODIGOCENTROCUSTO, CONTACTB, DATALCTOCTB, VALORLCTOGER, "
    "ORIGEMDADO";
constexpr std::size_t kQtdColunasGer = 8;

std::string InsertGerEmLote(std::size_t linhas) {
    return InsertEmLote("LCTOGER", kColunasGer, kQtdColunasGer, "g", linhas);
}

template <class T> const T& Sortear(std::mt19937_64& rng, const std::vector<T>& v) {
    return v[std::uniform_int_distribution<std::size_t>(0, v.size() - 1)(rng)];
}

} // namespace

std::int64_t GerarLancamentos(fw::Conexao& con, const GeracaoLancamentos& g, std::int64_t* linhasGerenciais) {
    if (g.quantidade <= 0 || g.contas.size() < 2 || g.estabs.empty()) return 0;
    std::mt19937_64 rng(g.semente);
    // IFRS adjustment entries (LS, LF) belong to a company that opted for IFRS, from its option date on.
    const auto opcaoIFRS =
        con.ExecuteQuery("SELECT DATAOPCAO FROM OPCAOIFRS WHERE CODIGOEMPRESA = :e", {g.codigoEmpresa});
    const fw::Data inicioIFRS = opcaoIFRS->RecordCount() > 0 && !opcaoIFRS->Valor(0, 0).IsNull()
                                    ? opcaoIFRS->Valor(0, 0).AsData()
                                    : fw::Data();
    const fw::Data inicio(g.ano, 1, 1);
    const int dias = fw::Data(g.ano, 12, 31).Serial() - inicio.Serial() + 1;
    const auto agora = fw::DataHora::Agora();
    // One draw from the sequence for the whole run, and the sequence moved past the whole range at once, so
    // that another session's entries draw keys after it while this one writes.
    const std::int64_t primeira = ProximaChaveLctoCtb(con, g.codigoEmpresa);
    con.AtualizarSequence(NomeSequenciaLctoCtb(g.codigoEmpresa), primeira + g.quantidade - 1);
    // The stored balances grow once, grouped, after the last batch.
    LoteSaldoCtb lote(con, g.codigoEmpresa, primeira, primeira + g.quantidade - 1);
    const auto cheio = con.Preparar(InsertLctoCtbEmLote(kLinhasPorComando));
    std::vector<fw::Variant> valores;
    valores.reserve(kLinhasPorComando * kQtdColunas);
    std::int64_t feitos = 0;
    std::int64_t gerenciais = 0;
    std::vector<fw::Variant> valoresGer;
    const auto gravarGer = [&] {
        const std::size_t linhas = valoresGer.size() / kQtdColunasGer;
        if (linhas > 0) con.ExecuteDirect(InsertGerEmLote(linhas), valoresGer);
        valoresGer.clear();
    };
    // The automatic lines of one side, by the same rule as the managerial lines screen.
    const auto ratear = [&](std::int64_t chave, int natureza, std::int64_t conta, fw::Data data,
                            const fw::Decimal& valor) {
        const auto rateio = g.rateios.find(conta);
        if (rateio == g.rateios.end() || data < g.inicioRateio) return;
        for (const auto& linha : DistribuirRateio(valor, rateio->second)) {
            valoresGer.insert(valoresGer.end(),
                              {g.codigoEmpresa, chave, natureza, linha.centro, conta, data, linha.valor, 1});
            ++gerenciais;
            if (valoresGer.size() == kLinhasPorComando * kQtdColunasGer) gravarGer();
        }
    };
    const auto gravar = [&] {
        const std::size_t linhas = valores.size() / kQtdColunas;
        if (linhas == kLinhasPorComando) {
            cheio->BindTodos(valores);
            cheio->Executar();
        } else if (linhas > 0) {
            con.ExecuteDirect(InsertLctoCtbEmLote(linhas), valores);
        }
        valores.clear();
    };
    for (std::int64_t i = 0; i < g.quantidade; ++i) {
        const std::int64_t chave = primeira + i;
        const auto deb = Sortear(rng, g.contas);
        auto cred = Sortear(rng, g.contas);
        while (cred == deb)
            cred = Sortear(rng, g.contas);
        auto tipo = std::uniform_int_distribution<int>(0, 19)(rng);
        const auto centavos = std::uniform_int_distribution<long long>(100, 5'000'000)(rng);
        const auto data = inicio.AddDias(std::uniform_int_distribution<int>(0, dias - 1)(rng));
        if (inicioIFRS.IsNull() || data < inicioIFRS) tipo = 2;
        const auto valor = fw::Decimal(centavos).Divide(fw::Decimal(100LL), 2);
        valores.insert(valores.end(),
                       {g.codigoEmpresa, chave, Sortear(rng, g.estabs), data,
                        tipo == 0   ? "LS"
                        : tipo == 1 ? "LF"
                                    : "LN",
                        deb, cred,
                        g.historicos.empty() ? fw::Variant() : fw::Variant(Sortear(rng, g.historicos)), valor,
                        chave, agora});
        if (valores.size() == kLinhasPorComando * kQtdColunas) gravar();
        ratear(chave, 1, deb, data, valor);
        ratear(chave, -1, cred, data, valor);
        ++feitos;
    }
    gravar();
    gravarGer();
    lote.Concluir();
    if (linhasGerenciais) *linhasGerenciais = gerenciais;
    return feitos;
}

namespace {

std::vector<std::int64_t> Coluna64(fw::Conexao& con, const std::string& sql,
                                   const std::vector<fw::Variant>& v) {
    auto rs = con.ExecuteQuery(sql, v);
    std::vector<std::int64_t> r;
    for (std::size_t i = 0; i < rs->RecordCount(); ++i)
        r.push_back(rs->Valor(i, 0).AsInt64());
    return r;
}

// A company that uses cost centres splits its entries by its accounts' distributions over analytic cost
// centres.
void LerRateiosDemo(fw::Conexao& con, GeracaoLancamentos& g) {
    const auto cfg = con.ExecuteQuery(
        "SELECT UTILCENTROCUSTO, INICIOUTILCENTROCUSTO FROM CFGEMPRESACTB WHERE CODIGOEMPRESA = :e",
        {g.codigoEmpresa});
    if (cfg->RecordCount() == 0 || cfg->Valor(0, 0).IsNull() || cfg->Valor(0, 0).AsString() != "1") return;
    g.inicioRateio = cfg->Valor(0, 1).IsNull() ? fw::Data() : cfg->Valor(0, 1).AsData();
    const auto rs =
        con.ExecuteQuery("SELECT R.CONTACTB, R.CODIGOCENTROCUSTO, R.PERCRATEIO FROM RATCENTROCUSTO R "
                         "JOIN CENTROCUSTO C ON C.CODIGOEMPRESA = R.CODIGOEMPRESA AND "
                         "C.CODIGOCENTROCUSTO = R.CODIGOCENTROCUSTO WHERE R.CODIGOEMPRESA = :e AND "
                         "C.TIPOCENTROCUSTO = 2 ORDER BY 1, 2",
                         {g.codigoEmpresa});
    for (std::size_t i = 0; i < rs->RecordCount(); ++i)
        g.rateios[rs->Valor(i, 0).AsInt64()].push_back(
            {rs->Valor(i, 1).AsInt64(), rs->Valor(i, 2).AsDecimal()});
}

// Tops the demo companies up to the asked number of entries in all, shared evenly.
void PreencherDemoLancamentos(fw::Conexao& con, const fw::OpcoesDemo& opcoes, std::ostream& saida) {
    const auto empresas = Coluna64(con,
                                   "SELECT DISTINCT P.CODIGOEMPRESA FROM PLANOESPEC P JOIN ESTAB E ON "
                                   "E.CODIGOEMPRESA = P.CODIGOEMPRESA WHERE P.TIPOCONTA = 2 ORDER BY 1",
                                   {});
    if (empresas.empty() || opcoes.lancamentos <= 0) return;
    std::vector<int> historicos;
    for (auto h : Coluna64(con, "SELECT CODIGOHISTCTB FROM HISTORICOCTB ORDER BY 1", {}))
        historicos.push_back(static_cast<int>(h));
    const auto porEmpresa = static_cast<std::int64_t>(empresas.size());
    std::int64_t total = 0;
    std::int64_t totalGerenciais = 0;
    for (std::size_t i = 0; i < empresas.size(); ++i) {
        const int empresa = static_cast<int>(empresas[i]);
        const std::int64_t alvo = opcoes.lancamentos / porEmpresa +
                                  (static_cast<std::int64_t>(i) < opcoes.lancamentos % porEmpresa);
        const std::int64_t existentes =
            Coluna64(con, "SELECT COUNT(*) FROM LCTOCTB WHERE CODIGOEMPRESA = :e", {empresa}).front();
        if (existentes >= alvo) continue;
        GeracaoLancamentos g{.codigoEmpresa = empresa,
                             .quantidade = alvo - existentes,
                             .ano = fw::Data::Hoje().Ano(),
                             .contas =
                                 Coluna64(con,
                                          "SELECT CONTACTB FROM PLANOESPEC WHERE CODIGOEMPRESA = :e AND "
                                          "TIPOCONTA = 2 ORDER BY 1",
                                          {empresa}),
                             .historicos = historicos,
                             .semente = static_cast<unsigned>(empresa)};
        for (auto e :
             Coluna64(con, "SELECT CODIGOESTAB FROM ESTAB WHERE CODIGOEMPRESA = :e ORDER BY 1", {empresa}))
            g.estabs.push_back(static_cast<int>(e));
        LerRateiosDemo(con, g);
        std::int64_t gerenciais = 0;
        total += GerarLancamentos(con, g, &gerenciais);
        totalGerenciais += gerenciais;
    }
    saida << fmt::format("  {} lançamentos contábeis gerados\n", total);
    if (totalGerenciais > 0) saida << fmt::format("  {} lançamentos gerenciais gerados\n", totalGerenciais);
}

const fw::RegistrarDemo demo{"Lançamentos contábeis", 200, &PreencherDemoLancamentos};

} // namespace
bool TemContasCaixaBancoDemo(fw::Conexao& con, int codigoEmpresa) {
    return fw::ExecutarSQL(con,
                           "SELECT COUNT(*) FROM PLANOESPEC WHERE CODIGOEMPRESA = :pEmpresa AND CONTACTB IN "
                           "(5, 9)",
                           {codigoEmpresa})
               ->Valor(0, 0)
               .AsInt() == 2;
}

} // namespace vorn
