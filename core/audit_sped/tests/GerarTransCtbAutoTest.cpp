// The automatic ECD transaction numbering over a real database: origin-key groups, two-sided entries alone,
// one-sided entries until they balance, closing entries of a sub-period together, unbalanced groups left
// without a number and reported, and nothing else touched; two sessions never number the same company at
// once. SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "core/audit_sped/VornDPGerarTransCtbAuto_U.h"

#include "framework/accounting/ControleTransacao.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/db/TravaLinhas.h"
#include "framework/dm/ExecucaoExclusiva.h"
#include "framework/dm/Instancias.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace vorn {
namespace {

using fw::Variant;

// An entry: day of March 2024, debit, credit (0: none), value, origin (null: none), origin key, user, stored
// number.
struct LctoTransCtbAuto {
    int dia;
    int deb;
    int cred;
    const char* valor;
    const char* origem = "LC";
    const char* chaveOrigem = nullptr;
    int usuario = 1;
    int transacao = 0;
};

class GerarTransCtbAutoTest : public ::testing::Test {
protected:
    void SetUp() override {
        con.ExecuteDirect("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Alfa')");
        sessao.Selecao().SetParam("CodigoEmpresa", Variant(1));
        auto d = std::make_unique<fw::DialogosRoteirizados>();
        dialogos = d.get();
        sessao.SetDialogos(std::move(d));
    }

    void Lancar(const std::vector<LctoTransCtbAuto>& lctos) {
        con.ExecuteDirect("DELETE FROM LCTOCTB");
        int chave = 0;
        for (const auto& l : lctos)
            fw::ExecutarSQLDireto(
                con,
                "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
                "CONTACTBCRED, VALORLCTOCTB, TRANSCTB, CODIGOORIGLCTOCTB, TIPOLANCAMENTO, CHAVEORIGEM, "
                "CODIGOUSUARIO) "
                "VALUES (1, :pChave, 1, :pData, :pDeb, :pCred, :pValor, :pTrans, :pOrigem, 'LN', "
                ":pChaveOrigem, "
                ":pUsuario)",
                {Variant(++chave), Variant(fw::Data(2024, 3, l.dia)), l.deb ? Variant(l.deb) : Variant(),
                 l.cred ? Variant(l.cred) : Variant(), Variant(fw::Decimal::Parse(l.valor)),
                 l.transacao ? Variant(l.transacao) : Variant(), l.origem ? Variant(l.origem) : Variant(),
                 l.chaveOrigem ? Variant(l.chaveOrigem) : Variant(), Variant(l.usuario)});
    }

    // Runs the numbering for March 2024; answers the messages of the run.
    std::vector<std::string> Gerar(const char* chaveOrigem = "1") {
        return GerarNa(sessao, *dialogos, chaveOrigem);
    }
    // The same in a session of its own.
    static std::vector<std::string> GerarNa(fw::Sessao& s, fw::DialogosRoteirizados& d,
                                            const char* chaveOrigem = "1") {
        fw::EscopoSessao escopoDaSessao{s};
        auto dm = s.Servico<fw::Instancias>().CriarDMNovo("TVornDPGerarTransCtbAuto");
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
        p.AplicarTextos({{"pCodigoEmpresa", "1"},
                         {"pDataInicial", "01/03/2024"},
                         {"pDataFinal", "31/03/2024"},
                         {"pConcChaveOrigem", chaveOrigem}});
        d.Responder("GerarTransCtbAutoConfirma", 0);
        p.Executar();
        std::vector<std::string> linhas;
        const auto& m = p.ControleMensagem();
        for (int no : m.Filhos(fw::TnControleMensagem::Raiz))
            linhas.push_back(m.GetNo(no).texto);
        return linhas;
    }

    // The entries' numbers in key order: a letter per new number by first appearance, "-" for none, and the
    // stored number itself, in brackets, for an entry that kept the one it had.
    std::string Grupos(const std::vector<LctoTransCtbAuto>& lctos) {
        const auto rs =
            con.ExecuteQuery("SELECT TRANSCTB FROM LCTOCTB WHERE CODIGOEMPRESA = 1 ORDER BY CHAVELCTOCTB");
        std::map<std::int64_t, char> letras;
        std::string r;
        for (std::size_t i = 0; i < rs->RecordCount(); ++i) {
            if (rs->Valor(i, 0).IsNull()) {
                r += '-';
                continue;
            }
            const auto numero = rs->Valor(i, 0).AsInt64();
            if (lctos[i].transacao != 0) {
                r += numero == lctos[i].transacao ? "[" + std::to_string(numero) + "]" : "?";
                continue;
            }
            r += letras.try_emplace(numero, static_cast<char>('A' + letras.size())).first->second;
        }
        return r;
    }

    fw::DialogosRoteirizados* dialogos = nullptr;
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
};

TEST_F(GerarTransCtbAutoTest, GruposDosLancamentos) {
    const struct {
        const char* nome;
        std::vector<LctoTransCtbAuto> lctos;
        const char* chaveOrigem;
        std::string grupos;
        std::vector<std::string> mensagens;
    } casos[] = {
        {"nada a numerar",
         {{5, 1, 2, "10.00", "LC", nullptr, 1, 9}},
         "1",
         "[9]",
         {"Lançamentos contábeis alterados: 0", "Processo concluído!"}},
        {"D100/C60/C40 numa transação",
         {{5, 1, 0, "100.00"}, {5, 0, 2, "60.00"}, {5, 0, 3, "40.00"}},
         "1",
         "AAA",
         {"Lançamentos contábeis alterados: 3", "Processo concluído!"}},
        {"D100/C100/D50: a sobra fica sem número",
         {{5, 1, 0, "100.00"}, {5, 0, 2, "100.00"}, {5, 1, 0, "50.00"}},
         "1",
         "AA-",
         {"Transação não gerada para Data: \"01/03/2024\". Existem Diferenças: 50,00",
          "Lançamentos contábeis alterados: 2", "Processo concluído!"}},
        {"diferença abaixo de meio centavo fecha",
         {{5, 1, 0, "100.004"}, {5, 0, 2, "100.00"}},
         "1",
         "AA",
         {"Lançamentos contábeis alterados: 2", "Processo concluído!"}},
        {"um centavo não fecha",
         {{5, 1, 0, "100.01"}, {5, 0, 2, "100.00"}},
         "1",
         "--",
         {"Transação não gerada para Data: \"01/03/2024\". Existem Diferenças: 0,01",
          "Lançamentos contábeis alterados: 0", "Processo concluído!"}},
        {"partidas dobradas sempre sozinhas, mesmo dia e usuário",
         {{5, 1, 2, "10.00"}, {5, 1, 2, "10.00"}, {6, 3, 2, "1.00"}},
         "1",
         "ABC",
         {"Lançamentos contábeis alterados: 3", "Processo concluído!"}},
        {"chave de origem: só pela chave, e a que não fecha é nomeada",
         {{5, 1, 0, "30.00", "FP", "X1"},
          {5, 1, 2, "5.00", "FP", "X2"},
          {5, 0, 2, "30.00", "FP", "X1"},
          {5, 1, 0, "7.00", "FP", "X3"},
          {5, 1, 0, "8.00"},
          {5, 0, 2, "8.00"}},
         "1",
         "ABA-CC",
         {"Transação não gerada para Chave Origem: X3 - Data: 01/03/2024. Existem Diferenças: 7,00",
          "Lançamentos contábeis alterados: 5", "Processo concluído!"}},
        {"sem chave de origem: agrupados como os demais",
         {{5, 1, 0, "30.00", "FP", "X1"}, {5, 1, 2, "5.00", "FP", "X2"}, {5, 0, 2, "30.00", "FP", "X1"}},
         "0",
         "ABA",
         {"Lançamentos contábeis alterados: 3", "Processo concluído!"}},
        {"sem origem: numerados como os demais",
         {{5, 1, 2, "10.00", nullptr}, {5, 1, 0, "20.00", nullptr}, {5, 0, 3, "20.00", nullptr}},
         "1",
         "ABB",
         {"Lançamentos contábeis alterados: 3", "Processo concluído!"}},
        {"encerramento do subperíodo num número só",
         {{31, 1, 0, "50.00", "ZZ"}, {31, 0, 2, "20.00", "ZZ"}, {30, 0, 4, "30.00", "ZZ"}},
         "1",
         "AAA",
         {"Lançamentos contábeis alterados: 3", "Processo concluído!"}},
        {"encerramento que não fecha fica todo sem número",
         {{31, 1, 0, "50.00", "ZZ"}, {31, 0, 2, "20.00", "ZZ"}},
         "1",
         "--",
         {"Transação não gerada para Data: \"01/03/2024\". Existem Diferenças: 30,00",
          "Lançamentos contábeis alterados: 0", "Processo concluído!"}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        Lancar(caso.lctos);
        EXPECT_EQ(Gerar(caso.chaveOrigem), caso.mensagens);
        EXPECT_EQ(Grupos(caso.lctos), caso.grupos);
    }
}

// Only entries of the period without a number change; the new numbers are used by no other entry.
TEST_F(GerarTransCtbAutoTest, ForaDoPeriodoENumeradosIntactos) {
    Lancar({{5, 1, 2, "10.00", "LC", nullptr, 1, 40}, {5, 1, 2, "10.00"}});
    con.ExecuteDirect(
        "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
        "VALORLCTOCTB, CODIGOORIGLCTOCTB, TIPOLANCAMENTO) VALUES (1, 3, 1, '2024-04-01', 1, 5, 'LC', "
        "'LN')");
    Gerar();
    const auto rs = con.ExecuteQuery("SELECT CHAVELCTOCTB, TRANSCTB FROM LCTOCTB ORDER BY CHAVELCTOCTB");
    EXPECT_EQ(rs->Valor(0, 1).AsInt64(), 40);
    EXPECT_GT(rs->Valor(1, 1).AsInt64(), 40);
    EXPECT_TRUE(rs->Valor(2, 1).IsNull());
}

// More entries than one write block holds: every entry across the block boundaries takes the number of its
// place, and the same keys of another company stay without one.
TEST_F(GerarTransCtbAutoTest, MaisLancamentosQueUmBlocoDeGravacao) {
    constexpr int kLctos = 45'003;
    con.ExecuteDirect("DELETE FROM LCTOCTB");
    con.ExecuteDirect("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (2, 'Beta')");
    // Company 2 holds a few of the same keys, on both sides of each block boundary.
    for (const auto& [empresa, filtro] : {std::pair{1, ""}, std::pair{2, "WHERE I % 20000 IN (0, 1)"}})
        con.ExecuteDirect(fmt::format(
            "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
            "CONTACTBCRED, VALORLCTOCTB, CODIGOORIGLCTOCTB, TIPOLANCAMENTO, CODIGOUSUARIO) WITH RECURSIVE "
            "SEQ(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM SEQ WHERE I < {}) SELECT {}, I, 1, "
            "'2024-03-05', 1, 2, 10, 'LC', 'LN', 1 FROM SEQ {}",
            kLctos, empresa, filtro));
    EXPECT_EQ(Gerar(), (std::vector<std::string>{"Lançamentos contábeis alterados: " + std::to_string(kLctos),
                                                 "Processo concluído!"}));
    const auto numerados = con.ExecuteQuery(
        "SELECT COUNT(TRANSCTB), COUNT(DISTINCT TRANSCTB), MAX(TRANSCTB) - MIN(TRANSCTB) FROM LCTOCTB WHERE "
        "CODIGOEMPRESA = 1");
    EXPECT_EQ(numerados->Valor(0, 0).AsInt64(), kLctos);
    EXPECT_EQ(numerados->Valor(0, 1).AsInt64(), kLctos);
    EXPECT_EQ(numerados->Valor(0, 2).AsInt64(), kLctos - 1);
    // The self-join below planned without statistics of the table just filled can take a nested loop over
    // all of it on PostgreSQL (minutes at this size).
    con.ExecuteDirect("ANALYZE LCTOCTB");
    const auto foraDeOrdem = con.ExecuteQuery(
        "SELECT COUNT(*) FROM LCTOCTB A JOIN LCTOCTB B ON B.CODIGOEMPRESA = 1 AND B.CHAVELCTOCTB = "
        "A.CHAVELCTOCTB + 1 WHERE A.CODIGOEMPRESA = 1 AND B.TRANSCTB <> A.TRANSCTB + 1");
    EXPECT_EQ(foraDeOrdem->Valor(0, 0).AsInt64(), 0);
    const auto outra = con.ExecuteQuery("SELECT COUNT(TRANSCTB) FROM LCTOCTB WHERE CODIGOEMPRESA = 2");
    EXPECT_EQ(outra->Valor(0, 0).AsInt64(), 0);
}

// Two sessions number the same company: while one run holds it, the other's run is refused at once, naming
// the run in progress, and writes nothing; once the first has ended, a run finds nothing left to number.
class GerarTransCtbAutoDuasSessoesTest : public GerarTransCtbAutoTest {
protected:
    static constexpr int kLctos = 672;

    GerarTransCtbAutoDuasSessoesTest() {
        auto d = std::make_unique<fw::DialogosRoteirizados>();
        dialogosOutra = d.get();
        outra.SetDialogos(std::move(d));
        outra.GetUsuario().nome = "ana";
        outra.Selecao().SetParam("CodigoEmpresa", Variant(1));
    }
    void LancarMuitos() {
        con.ExecuteDirect(fmt::format(
            "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
            "CONTACTBCRED, VALORLCTOCTB, CODIGOORIGLCTOCTB, TIPOLANCAMENTO, CODIGOUSUARIO) WITH RECURSIVE "
            "SEQ(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM SEQ WHERE I < {}) SELECT 1, I, 1, "
            "'2024-03-05', 1, 2, 10, 'LC', 'LN', 1 FROM SEQ",
            kLctos));
    }
    // Each entry's number, in key order ("-" for none).
    std::vector<std::string> Numeros() {
        const auto rs =
            con.ExecuteQuery("SELECT TRANSCTB FROM LCTOCTB WHERE CODIGOEMPRESA = 1 ORDER BY CHAVELCTOCTB");
        std::vector<std::string> numeros;
        for (std::size_t i = 0; i < rs->RecordCount(); ++i)
            numeros.push_back(rs->Valor(i, 0).IsNull() ? "-" : rs->Valor(i, 0).AsString());
        return numeros;
    }
    std::int64_t Distintos() {
        return con.ExecuteQuery("SELECT COUNT(DISTINCT TRANSCTB) FROM LCTOCTB WHERE CODIGOEMPRESA = 1")
            ->Valor(0, 0)
            .AsInt64();
    }
    // The refusal of this session's run while the other's holds the company.
    void EsperarRecusa() {
        try {
            Gerar();
            ADD_FAILURE() << "the second run was not refused";
        } catch (const std::exception& e) {
            EXPECT_EQ(std::string(e.what()).rfind("O processo \"Numeração de Transações Contábeis\" já "
                                                  "está em execução para a empresa 1, iniciada por ana em ",
                                                  0),
                      0u)
                << e.what();
        }
    }
    static std::vector<std::string> Alterados(std::int64_t n) {
        return {fmt::format("Lançamentos contábeis alterados: {}", n), "Processo concluído!"};
    }

    fw::Sessao outra{banco.Conectar()};
    fw::DialogosRoteirizados* dialogosOutra = nullptr;
};

// The other session holds the company as its run does: this run is refused, and runs once it is free.
TEST_F(GerarTransCtbAutoDuasSessoesTest, RecusadaEnquantoAOutraTemAEmpresa) {
    LancarMuitos();
    {
        const auto emAndamento = fw::TomarNumeracaoTransacoes(outra, 1);
        EsperarRecusa();
        EXPECT_EQ(Numeros(), std::vector<std::string>(kLctos, "-"));
    }
    EXPECT_EQ(Gerar(), Alterados(kLctos));
    const auto numeros = Numeros();
    EXPECT_EQ(Distintos(), kLctos);
    // The run gave the company back: the other session's run finds nothing left.
    EXPECT_EQ(GerarNa(outra, *dialogosOutra), Alterados(0));
    EXPECT_EQ(Numeros(), numeros);
}

// Two runs at once on two connections: the first is kept inside its transaction by a row a third
// connection holds; the second is refused meanwhile, and after the first has written, a run finds nothing.
// PostgreSQL only: SQLite lets one writer at a time.
TEST_F(GerarTransCtbAutoDuasSessoesTest, DuasExecucoesAoMesmoTempo) {
    if (!banco.EhPostgres()) GTEST_SKIP() << "SQLite lets one writer at a time";
    LancarMuitos();
    const auto pidOutra =
        fw::ExecutarSQL(outra.GetConexao(), "SELECT pg_backend_pid()")->Valor(0, 0).AsInt64();
    auto bloqueio = banco.Conectar();
    bloqueio->StartTransaction();
    fw::TravarLinhas(*bloqueio, "LCTOCTB", "CODIGOEMPRESA = 1 AND CHAVELCTOCTB = :pChave", {Variant(kLctos)});
    std::atomic<bool> terminou{false};
    std::vector<std::string> primeira;
    std::string erro;
    std::thread numerar([&] {
        try {
            primeira = GerarNa(outra, *dialogosOutra);
        } catch (const std::exception& e) {
            erro = e.what();
        }
        terminou = true;
    });
    // Go on once the first run waits for the held row (or has ended, when nothing made it wait).
    auto observador = banco.Conectar();
    while (
        !terminou &&
        fw::ExecutarSQL(*observador,
                        "SELECT COUNT(*) FROM pg_stat_activity WHERE pid = :p AND wait_event_type = 'Lock'",
                        {Variant(pidOutra)})
                ->Valor(0, 0)
                .AsInt64() == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EsperarRecusa();
    bloqueio->Commit();
    numerar.join();
    EXPECT_EQ(erro, "");
    EXPECT_EQ(primeira, Alterados(kLctos));
    const auto numeros = Numeros();
    EXPECT_EQ(Distintos(), kLctos);
    EXPECT_EQ(Gerar(), Alterados(0));
    EXPECT_EQ(Numeros(), numeros);
}

TEST_F(GerarTransCtbAutoTest, ParametrosRecusados) {
    const struct {
        const char* alias;
        const char* valor;
        const char* mensagem;
    } casos[] = {{"pCodigoEmpresa", "0", "Valor inválido para Codigo da Empresa!"},
                 {"pDataInicial", "", nullptr},
                 {"pDataFinal", "31/02/2024", nullptr}};
    for (const auto& caso : casos) {
        auto dm = fw::CriarDMNovo("TVornDPGerarTransCtbAuto");
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
        p.AplicarTextos(
            {{"pCodigoEmpresa", "1"}, {"pDataInicial", "01/03/2024"}, {"pDataFinal", "31/03/2024"}});
        try {
            p.AplicarTextos({{caso.alias, caso.valor}});
            p.Executar();
            ADD_FAILURE() << caso.alias;
        } catch (const fw::EnParam& e) {
            EXPECT_EQ(e.Item(), caso.alias);
            // The panel refuses an empty or impossible date on its item first, in its own words.
            if (caso.mensagem) {
                EXPECT_STREQ(e.what(), caso.mensagem);
            }
        } catch (const std::exception& e) {
            // The panel's own checks may refuse a required or malformed item first, on that item.
            EXPECT_NE(std::string(e.what()), "") << caso.alias;
        }
    }
}

} // namespace
} // namespace vorn
