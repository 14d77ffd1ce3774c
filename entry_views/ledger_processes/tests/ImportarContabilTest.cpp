// The entry import by layout, run as a process on files the test writes: entries alone and with their
// cost-centre lines, with and without errors allowed, the refused lines listed with their line numbers, a
// layout of another module, and a cancelled parameter question. Written in chunks: the stored balances
// equal the rebuild's, and a chunk that fails or a process killed midway leaves nothing.

#include "entries/journal/ChaveLctoCtb.h"
#include "entries/journal/VornDMLctoCtb_U.h"
#include "entries/managerial_balances/LotesSaldoCtbGravacao.h"
#include "entries/managerial_balances/SaldoCtbMensal.h"
#include "entry_views/ledger_processes/VornDPImportarContabil_U.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/messages/Progresso.h"
#include "framework/session/Sessao.h"
#include "framework/siblings/DemoIrmaos.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/DemoTeste.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <csignal>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace vorn {
namespace {

using fw::Variant;

constexpr const char* kLeiauteLctoImportarTeste = R"(; Lançamentos: uma linha "L" por lançamento
[Leiaute]
Modulo=TVornDMLctoCtb
Formato=Delimitado
Separador=;
Identificador=1:L
[Parametros]
pEmpresa=Empresa dos lançamentos
[Campos]
CODIGOEMPRESA=@pEmpresa,Inteiro
CODIGOESTAB=2,Inteiro
DATALCTOCTB=3,Data
CONTACTBDEB=4,Inteiro
CONTACTBCRED=5,Inteiro
VALORLCTOCTB=6,Decimal
CODIGOHISTCTB=7,Inteiro
COMPLHIST=8,Texto
)";

constexpr const char* kLeiauteGerImportarTeste = R"([Leiaute]
Modulo=TVornDMLctoGer
Identificador=1:G
[Campos]
CODIGOEMPRESA=Lcto,Inteiro
CHAVELCTOCTB=Lcto,Inteiro
NATURLCTOCTB=2,Inteiro
CODIGOCENTROCUSTO=3,Inteiro
CONTACTB=Lcto,Inteiro
DATALCTOCTB=Lcto,Data
VALORLCTOGER=4,Decimal
)";

// Company 1 keeps its books in 2024 and uses cost centres from 2024-01-01 (101 and 102 analytic, 100
// synthetic); accounts 11 to 13 are analytic under 10; history 1 is active.
class ImportarContabilTest : public ::testing::Test {
protected:
    void SetUp() override {
        con.ExecuteDirect("DELETE FROM CFGEMPRESACTB");
        con.ExecuteDirect(
            "INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC, "
            "UTILCENTROCUSTO, INICIOUTILCENTROCUSTO) VALUES (1, '2024-01-01', '2024-12-31', '1', "
            "'2024-01-01')");
        for (const auto& [conta, tipo, classif] : std::vector<std::tuple<int, int, const char*>>{
                 {10, 1, "1"}, {11, 2, "1.01"}, {12, 2, "1.02"}, {13, 2, "1.03"}})
            fw::ExecutarSQLDireto(con,
                                  "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, "
                                  "DESCRCONTA) VALUES (1, :c, :t, :cl, 'Conta')",
                                  {conta, tipo, classif});
        for (const auto& [centro, tipo, classif] : std::vector<std::tuple<int, int, const char*>>{
                 {100, 1, "1"}, {101, 2, "1.01"}, {102, 2, "1.02"}})
            fw::ExecutarSQLDireto(
                con,
                "INSERT INTO CENTROCUSTO (CODIGOEMPRESA, CODIGOCENTROCUSTO, TIPOCENTROCUSTO, "
                "CLASSIFCENTROCUSTO, DESCRCENTROCUSTO) VALUES (1, :c, :t, :cl, 'Centro')",
                {centro, tipo, classif});
        con.ExecuteDirect("DELETE FROM HISTORICOCTB WHERE CODIGOHISTCTB = 1");
        con.ExecuteDirect(
            "INSERT INTO HISTORICOCTB (CODIGOHISTCTB, DESCRHISTCTB, STATUS) VALUES (1, 'Venda', 0)");
        auto d = std::make_unique<fw::DialogosRoteirizados>();
        dialogos = d.get();
        sessao.SetDialogos(std::move(d));
        // Every session works in a period; the entry module reads it when it is created.
        sessao.Selecao().SetParam("CodigoEmpresa", Variant(1));
        sessao.Selecao().SetParam("DataLctoCtb_MAIORIGUAL", Variant(fw::Data(2024, 1, 1)));
        sessao.Selecao().SetParam("DataLctoCtb_MENORIGUAL", Variant(fw::Data(2024, 12, 31)));
        Escrever("lcto.nli", kLeiauteLctoImportarTeste);
        Escrever("ger.nli", kLeiauteGerImportarTeste);
    }

    std::string Escrever(const std::string& nome, const std::string& texto) {
        const auto caminho = banco.Pasta() / nome;
        std::ofstream(caminho, std::ios::binary) << texto;
        return caminho.string();
    }

    struct Execucao {
        std::string erro;
        std::vector<std::string> mensagens;
    };

    // `empresa`: the answer to the layout's question; nullopt gives up. `linhasPorLote` 0: the default.
    Execucao Importar(const std::string& dados, bool gerencial, bool permitirErros,
                      const std::string& leiauteLcto = "lcto.nli",
                      std::optional<std::string> empresa = std::string("1"), std::size_t linhasPorLote = 0) {
        Execucao r;
        if (leiauteLcto == "lcto.nli") dialogos->ResponderTexto("ParametroImportacaopEmpresa", empresa);
        auto dm = fw::CriarDMNovo("TVornDPImportarContabil");
        auto& p = dynamic_cast<TVornDPImportarContabil&>(*dm);
        if (linhasPorLote > 0) p.SetLinhasPorLote(linhasPorLote);
        p.AplicarTextos({{"pLeiauteLcto", (banco.Pasta() / leiauteLcto).string()},
                         {"pLeiauteGer", gerencial ? (banco.Pasta() / "ger.nli").string() : ""},
                         {"pArquivo", Escrever("dados.txt", dados)},
                         {"pGerarGerencial", "0"},
                         {"pPermitirErros", permitirErros ? "1" : "0"}});
        try {
            p.Executar();
        } catch (const fw::ENError& e) {
            r.erro = e.what();
        }
        const auto& tree = p.ControleMensagem();
        for (int id : tree.Filhos())
            if (tree.GetNo(id).tipo == fw::TipoMensagem::Erro) r.mensagens.push_back(tree.GetNo(id).texto);
        return r;
    }

    // The chunk tests' i-th entry: two months, three days and three accounts in turn, value i * 10.
    static void PostarLinhaDoLote(fw::TnClientDataSet& ds, int i) {
        ds.Append();
        ds.FieldByName("CODIGOESTAB").SetValue(Variant(1));
        ds.FieldByName("DATALCTOCTB").SetValue(Variant(fw::Data(2024, 3 + i % 2, 10 + i % 3)));
        ds.FieldByName("CONTACTBDEB").SetValue(Variant(11 + i % 3));
        ds.FieldByName("CONTACTBCRED").SetValue(Variant(11 + (i + 1) % 3));
        ds.FieldByName("CODIGOHISTCTB").SetValue(Variant(1));
        ds.FieldByName("VALORLCTOCTB").SetValue(Variant(fw::Decimal(i * 10)));
        ds.Post();
    }

    // `linhas` entries written through the chunked writer in chunks of two, in one transaction, by the entry
    // module in import mode; `antesDaLinha` runs before each, `antesDeConcluir` once all are posted.
    void GravarEmLotesDeDois(int linhas, const std::function<void(int)>& antesDaLinha,
                             const std::function<void(const fw::GravacaoEmLotes&)>& antesDeConcluir) {
        auto dm = fw::CriarDMNovo(fw::PegarNomeClasseLctoCtb());
        auto& lcto = dynamic_cast<TVornDMLctoCtb&>(*dm);
        lcto.SetImportacao(true);
        lcto.SetAutomatico(true);
        lcto.Abrir();
        auto& ds = lcto.CDS();
        {
            fw::Transacao t(con);
            fw::GravacaoEmLotes lotes(lcto, {}, 2);
            lotes.Participar(std::make_unique<LotesSaldoCtbGravacao>());
            for (int i = 1; i <= linhas; ++i) {
                antesDaLinha(i);
                PostarLinhaDoLote(ds, i);
                lotes.LinhaPostada();
            }
            antesDeConcluir(lotes);
            lotes.Concluir();
            t.Confirmar();
        }
        fw::DestruirDMDefinitivo(dm);
    }

    // The stored balances are there and are what a rebuild makes of the entries.
    void EsperarSaldosDoRecalculo() {
        const auto gravados = Saldos();
        ASSERT_FALSE(gravados.empty());
        RecalcularSaldos();
        EXPECT_EQ(Saldos(), gravados);
    }

    // "date;debit;credit;value" of company 1's entries, in key order.
    std::vector<std::string> Lancamentos() {
        std::vector<std::string> linhas;
        auto rs = fw::ExecutarSQL(con,
                                  "SELECT DATALCTOCTB, CONTACTBDEB, CONTACTBCRED, VALORLCTOCTB FROM LCTOCTB "
                                  "WHERE CODIGOEMPRESA = :e ORDER BY CHAVELCTOCTB",
                                  {Variant(1)});
        for (std::size_t i = 0; i < rs->RecordCount(); ++i)
            linhas.push_back(fmt::format("{};{};{};{}", rs->Valor(i, 0).AsData().ToString(),
                                         rs->Valor(i, 1).AsString(), rs->Valor(i, 2).AsString(),
                                         fw::RoundValor(rs->Valor(i, 3).AsDecimal(), 2).ToString()));
        return linhas;
    }

    // "entry's value;nature;centre;account;value;origin" of the managerial lines, in entry and centre order.
    std::vector<std::string> LinhasGerenciais() {
        std::vector<std::string> linhas;
        auto rs = fw::ExecutarSQL(con,
                                  "SELECT L.VALORLCTOCTB, G.NATURLCTOCTB, G.CODIGOCENTROCUSTO, G.CONTACTB, "
                                  "G.VALORLCTOGER, G.ORIGEMDADO FROM LCTOGER G JOIN LCTOCTB L ON "
                                  "L.CODIGOEMPRESA = G.CODIGOEMPRESA AND L.CHAVELCTOCTB = G.CHAVELCTOCTB "
                                  "WHERE G.CODIGOEMPRESA = :e ORDER BY G.CHAVELCTOCTB, G.NATURLCTOCTB DESC, "
                                  "G.CODIGOCENTROCUSTO",
                                  {Variant(1)});
        for (std::size_t i = 0; i < rs->RecordCount(); ++i)
            linhas.push_back(fmt::format(
                "{};{};{};{};{};{}", fw::RoundValor(rs->Valor(i, 0).AsDecimal(), 2).ToString(),
                rs->Valor(i, 1).AsString(), rs->Valor(i, 2).AsString(), rs->Valor(i, 3).AsString(),
                fw::RoundValor(rs->Valor(i, 4).AsDecimal(), 2).ToString(), rs->Valor(i, 5).AsString()));
        return linhas;
    }

    // The daily and the monthly stored balances of company 1, as "estab account date type D debit C credit".
    std::vector<std::string> Saldos() {
        GarantirSaldosCtbMarcados(con);
        std::vector<std::string> linhas;
        for (const char* tabela : {"SALDOCTB", "SALDOCTBMENSAL"}) {
            auto rs =
                fw::ExecutarSQL(con, fmt::format("SELECT CODIGOESTAB, CONTACTB, DATASALDO, TIPOLANCAMENTO, "
                                                 "VALORDEB, VALORCRED FROM {} WHERE CODIGOEMPRESA = 1 ORDER "
                                                 "BY CODIGOESTAB, CONTACTB, DATASALDO, TIPOLANCAMENTO",
                                                 tabela));
            for (std::size_t i = 0; i < rs->RecordCount(); ++i)
                linhas.push_back(fmt::format("{} {} {} {} {} D {} C {}", tabela, rs->Valor(i, 0).AsInt64(),
                                             rs->Valor(i, 1).AsInt64(), rs->Valor(i, 2).AsData().ToISO(),
                                             rs->Valor(i, 3).AsString(),
                                             fw::RoundValor(rs->Valor(i, 4).AsDecimal(), 2).ToString(),
                                             fw::RoundValor(rs->Valor(i, 5).AsDecimal(), 2).ToString()));
        }
        return linhas;
    }

    void RecalcularSaldos() {
        dialogos->Responder("ConfirmaRecalculoSaldoCtb", 0);
        auto dm = fw::CriarDMNovo("TVornDPRecalcularSaldoCtb");
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
        p.AplicarTextos({{"pCodigoEmpresa", "1"}});
        p.Executar();
    }

    std::int64_t Contar(const std::string& sql) { return fw::ExecutarSQL(con, sql)->Valor(0, 0).AsInt64(); }

    fw::teste::BancoTeste banco{fw::teste::comEsquema, fw::teste::PreparoDemoIrmaos()};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    fw::DialogosRoteirizados* dialogos = nullptr;
};

// Line 2 names an account the company lacks and line 3 an amount that is not one; line 4 is blank.
constexpr const char* kDadosComErrosImportarTeste = "L;1;10/03/2024;11;12;100,00;1;Primeira\n"
                                                    "L;1;11/03/2024;99;12;50,00;1;Conta inexistente\r\n"
                                                    "L;1;12/03/2024;11;12;abc;1;Valor inválido\n"
                                                    "\n"
                                                    "L;1;13/03/2024;13;11;1.234,56;1;Última\n";

TEST_F(ImportarContabilTest, LancamentosComESemErrosPermitidos) {
    struct Caso {
        const char* nome;
        const char* dados;
        bool permitirErros;
        std::string erro;
        std::vector<int> linhasRecusadas;
        std::vector<std::string> gravados;
    };
    const Caso casos[] = {
        {"tudo certo",
         "L;1;10/03/2024;11;12;100,00;1;A\nL;1;11/03/2024;13;11;0,01;1;B\n",
         false,
         "",
         {},
         {"10/03/2024;11;12;100.00", "11/03/2024;13;11;0.01"}},
        {"erros não permitidos: nada gravado",
         kDadosComErrosImportarTeste,
         false,
         "Problema em gravar TVornDMLctoCtb",
         {2, 3},
         {}},
        {"erros permitidos: gravados os que passam",
         kDadosComErrosImportarTeste,
         true,
         "",
         {2, 3},
         {"10/03/2024;11;12;100.00", "13/03/2024;13;11;1234.56"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        con.ExecuteDirect("DELETE FROM LCTOCTB");
        const auto r = Importar(c.dados, false, c.permitirErros);
        EXPECT_EQ(r.erro, c.erro);
        ASSERT_EQ(r.mensagens.size(), c.linhasRecusadas.size());
        for (std::size_t i = 0; i < c.linhasRecusadas.size(); ++i)
            EXPECT_NE(r.mensagens[i].find(fmt::format("linha {}:", c.linhasRecusadas[i])), std::string::npos)
                << r.mensagens[i];
        EXPECT_EQ(Lancamentos(), c.gravados);
        EXPECT_FALSE(con.InTransaction());
    }
    // The reasons: the entry rule's own text, and the field whose text did not convert.
    const auto r = Importar(kDadosComErrosImportarTeste, false, true);
    ASSERT_EQ(r.mensagens.size(), 2U);
    EXPECT_NE(r.mensagens[0].find("(campo CONTACTBDEB)"), std::string::npos) << r.mensagens[0];
    EXPECT_NE(r.mensagens[1].find("Valor \"abc\" inválido para o campo VALORLCTOCTB"), std::string::npos)
        << r.mensagens[1];
}

// A day's one-sided entries balance over the whole import, wherever its chunks cut the day.
TEST_F(ImportarContabilTest, DiaDeLancamentosUnilateraisEmDoisLotes) {
    struct Caso {
        const char* nome;
        const char* dados;
        std::string erro;
        std::size_t gravados;
    };
    const Caso casos[] = {
        {"the day balances over two chunks",
         "L;1;10/03/2024;11;;100,00;1;A\nL;1;11/03/2024;13;11;5,00;1;B\nL;1;10/03/2024;;12;100,00;1;C\n", "",
         3},
        {"the day does not balance", "L;1;10/03/2024;11;;100,00;1;A\nL;1;10/03/2024;;12;90,00;1;B\n",
         "Diferença", 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        con.ExecuteDirect("DELETE FROM LCTOCTB");
        const auto r = Importar(c.dados, false, false, "lcto.nli", std::string("1"), 1);
        const auto todas = r.erro + (r.mensagens.empty() ? "" : " " + r.mensagens.front());
        if (c.erro.empty())
            EXPECT_EQ(todas, "");
        else
            EXPECT_NE(todas.find(c.erro), std::string::npos) << todas;
        EXPECT_EQ(Lancamentos().size(), c.gravados);
        EXPECT_FALSE(con.InTransaction());
    }
}

TEST_F(ImportarContabilTest, LancamentosComLinhasGerenciais) {
    // The second entry's line for centre 101 comes twice: the second one replaces the first.
    const std::string dados = "L;1;10/03/2024;11;12;100,00;1;Venda\n"
                              "G;1;101;60,00\n"
                              "G;1;102;40,00\n"
                              "G;-1;101;100,00\n"
                              "L;1;11/03/2024;13;11;1.234,56;1;Outra\n"
                              "G;1;101;1234,56\n"
                              "G;1;101;1000,00\n";
    // One chunk, and a chunk for each entry: the lines read after an entry still belong to it.
    for (const std::size_t linhasPorLote : {std::size_t{0}, std::size_t{1}}) {
        SCOPED_TRACE(linhasPorLote);
        con.ExecuteDirect("DELETE FROM LCTOGER");
        con.ExecuteDirect("DELETE FROM LCTOCTB");
        const auto r = Importar(dados, true, false, "lcto.nli", "1", linhasPorLote);
        EXPECT_EQ(r.erro, "");
        EXPECT_TRUE(r.mensagens.empty());
        EXPECT_EQ(Lancamentos(),
                  (std::vector<std::string>{"10/03/2024;11;12;100.00", "11/03/2024;13;11;1234.56"}));
        // Nature -1 takes the entry's credit account, 1 its debit account; imported lines have origin 3.
        EXPECT_EQ(LinhasGerenciais(),
                  (std::vector<std::string>{"100.00;1;101;11;60.00;3", "100.00;1;102;11;40.00;3",
                                            "100.00;-1;101;12;100.00;3", "1234.56;1;101;13;1000.00;3"}));
    }
}

TEST_F(ImportarContabilTest, LinhasGerenciaisRecusadas) {
    // Line 3 names a synthetic centre; line 4's entry is refused, so line 5 has no entry to hang from.
    const std::string dados = "L;1;10/03/2024;11;12;100,00;1;Venda\n"
                              "G;1;101;100,00\n"
                              "G;1;100;10,00\n"
                              "L;1;11/03/2024;99;11;5,00;1;Conta inexistente\n"
                              "G;1;101;5,00\n"
                              "L;1;12/03/2024;13;11;7,00;1;Outra\n"
                              "G;1;102;7,00\n";
    struct Caso {
        const char* nome;
        bool permitirErros;
        std::string erro;
        std::vector<std::string> lancamentos;
        std::vector<std::string> gerenciais;
    };
    const Caso casos[] = {
        {"não permitidos", false, "Problema em gravar TVornDMLctoCtb", {}, {}},
        {"permitidos",
         true,
         "",
         {"10/03/2024;11;12;100.00", "12/03/2024;13;11;7.00"},
         {"100.00;1;101;11;100.00;3", "7.00;1;102;13;7.00;3"}},
    };
    for (const auto& [c, linhasPorLote] :
         {std::pair{casos[0], 0}, std::pair{casos[1], 0}, std::pair{casos[1], 1}}) {
        SCOPED_TRACE(fmt::format("{}, {} por lote", c.nome, linhasPorLote));
        con.ExecuteDirect("DELETE FROM LCTOGER");
        con.ExecuteDirect("DELETE FROM LCTOCTB");
        const auto r = Importar(dados, true, c.permitirErros, "lcto.nli", "1", linhasPorLote);
        EXPECT_EQ(r.erro, c.erro);
        ASSERT_EQ(r.mensagens.size(), 3U);
        EXPECT_NE(r.mensagens[0].find("TVornDMLctoGer: linha 3:"), std::string::npos) << r.mensagens[0];
        EXPECT_NE(r.mensagens[1].find("TVornDMLctoCtb: linha 4:"), std::string::npos) << r.mensagens[1];
        EXPECT_EQ(r.mensagens[2],
                  "TVornDMLctoGer: linha 5: O lançamento contábil desta linha não foi importado.");
        EXPECT_EQ(Lancamentos(), c.lancamentos);
        EXPECT_EQ(LinhasGerenciais(), c.gerenciais);
    }
}

TEST_F(ImportarContabilTest, LeiauteDeOutroModuloOuPerguntaCancelada) {
    Escrever("outro.nli", "[Leiaute]\nModulo=TVornDMLctoGer\n[Campos]\nCODIGOEMPRESA=1,Inteiro\n");
    const std::string dados = "L;1;10/03/2024;11;12;100,00;1;Venda\n";
    auto r = Importar(dados, false, false, "outro.nli");
    EXPECT_EQ(r.erro, "O módulo do leiaute contabil não é compativel.");
    EXPECT_TRUE(Lancamentos().empty());

    r = Importar(dados, false, false, "lcto.nli", std::nullopt);
    EXPECT_EQ(r.erro, "");
    EXPECT_TRUE(Lancamentos().empty());
    EXPECT_FALSE(con.InTransaction());
}

// Eleven entries over two months on repeated days and accounts, the sixth refused, in chunks of two: the
// stored balances the chunks' grouped writes leave, added to those of an entry typed before on the same day,
// are the ones the rebuild computes from the entries.
TEST_F(ImportarContabilTest, LotesDeixamOsSaldosDoRecalculo) {
    fw::ExecutarSQLDireto(con,
                          "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, "
                          "TIPOLANCAMENTO, CONTACTBDEB, CONTACTBCRED, VALORLCTOCTB, CODIGOHISTCTB) VALUES "
                          "(1, 900000, 1, :d, 'LN', 11, 13, :v, 1)",
                          {fw::Data(2024, 3, 10), fw::Decimal::Parse("5.00")});
    std::string dados;
    for (int i = 1; i <= 11; ++i)
        dados += fmt::format("L;1;{:02}/{:02}/2024;{};{};{},{:02};1;Linha {}\n", 10 + i % 3, 3 + i % 2,
                             i == 6 ? 99 : 11 + i % 3, 11 + (i + 1) % 3, i * 10, i, i);
    const auto r = Importar(dados, false, true, "lcto.nli", "1", 2);
    EXPECT_EQ(r.erro, "");
    ASSERT_EQ(r.mensagens.size(), 1U);
    // Ten imported and the typed one.
    EXPECT_EQ(Lancamentos().size(), 11U);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM SALDOCTBLOTE"), 0);
    // The chunks wrote the monthly table themselves: only the typed entry's month waits for a regrouping.
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM SALDOCTBMESDEFASADO WHERE CODIGOEMPRESA = 1"), 1);
    EsperarSaldosDoRecalculo();
}

// Chunks of two written through the chunked writer, with a key of the company's sequence drawn apart between
// the second and the third: the chunks before that key and those after it each reach the stored balances
// once, which are the rebuild's.
TEST_F(ImportarContabilTest, LotesComChavesQueNaoSeguemDeixamOsSaldosDoRecalculo) {
    GravarEmLotesDeDois(
        7,
        [this](int i) {
            if (i == 5) con.PegarProximaSequence(NomeSequenciaLctoCtb(1));
        },
        [](const fw::GravacaoEmLotes&) {});
    EXPECT_EQ(Lancamentos().size(), 7U);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM SALDOCTBLOTE"), 0);
    EsperarSaldosDoRecalculo();
}

// Chunks of two whose keys follow on stay in one bulk write until the run ends: the range grows with each
// chunk, the stored balances take none of it before the end, and then all of it once, as the rebuild has it.
TEST_F(ImportarContabilTest, LotesQueSeguemSomamOsSaldosUmaVezNoFim) {
    GravarEmLotesDeDois(
        6, [](int) {},
        [this](const fw::GravacaoEmLotes& lotes) {
            EXPECT_EQ(lotes.LotesGravados(), 3U);
            EXPECT_EQ(Contar("SELECT COUNT(*) FROM SALDOCTBLOTE"), 1);
            EXPECT_EQ(
                Contar("SELECT MAX(CHAVEFINAL - CHAVEINICIAL + 1) FROM SALDOCTBLOTE WHERE CODIGOEMPRESA = 1"),
                6);
            EXPECT_EQ(Contar("SELECT COUNT(*) FROM SALDOCTB WHERE CODIGOEMPRESA = 1"), 0);
        });
    EXPECT_EQ(Lancamentos().size(), 6U);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM SALDOCTBLOTE"), 0);
    EsperarSaldosDoRecalculo();
}

// A chunk whose write fails after two chunks were written, with and without errors allowed: nothing of the
// import stays, and the stored balances are as before.
TEST_F(ImportarContabilTest, LoteQueFalhaNaoDeixaNada) {
    if (con.GetDialeto() == fw::Dialeto::PostgreSQL) {
        con.ExecuteDirect("CREATE FUNCTION VORN_TESTE_FALHA() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                          "RAISE EXCEPTION 'recusado'; END $$");
        con.ExecuteDirect("CREATE TRIGGER VORN_TESTE_FALHA BEFORE INSERT ON LCTOCTB FOR EACH ROW WHEN "
                          "(NEW.COMPLHIST = 'Falha') EXECUTE FUNCTION VORN_TESTE_FALHA()");
    } else {
        con.ExecuteDirect("CREATE TRIGGER VORN_TESTE_FALHA BEFORE INSERT ON LCTOCTB WHEN NEW.COMPLHIST = "
                          "'Falha' BEGIN SELECT RAISE(ABORT, 'recusado'); END");
    }
    const std::string dados = "L;1;10/03/2024;11;12;1,00;1;A\nL;1;10/03/2024;11;12;2,00;1;B\n"
                              "L;1;11/03/2024;13;12;3,00;1;C\nL;1;11/03/2024;11;13;4,00;1;D\n"
                              "L;1;12/03/2024;11;12;5,00;1;E\nL;1;12/03/2024;12;11;6,00;1;Falha\n"
                              "L;1;13/03/2024;11;12;7,00;1;G\n";
    for (const bool permitirErros : {false, true}) {
        SCOPED_TRACE(permitirErros);
        bool falhou = false;
        try {
            falhou = !Importar(dados, false, permitirErros, "lcto.nli", "1", 2).erro.empty();
        } catch (const std::exception&) {
            falhou = true;
        }
        EXPECT_TRUE(falhou);
        EXPECT_FALSE(con.InTransaction());
        EXPECT_TRUE(Lancamentos().empty());
        EXPECT_TRUE(Saldos().empty());
        EXPECT_EQ(Contar("SELECT COUNT(*) FROM SALDOCTBLOTE"), 0);
    }
}

// Reports the first progress past the start of the file on a pipe, then waits to be killed.
class ProgressoQueParaImportarTeste : public fw::ProgressoMemoria {
public:
    explicit ProgressoQueParaImportarTeste(int aviso) : aviso_(aviso) {}
    void Parcial(std::int64_t posicao, std::int64_t total, std::string texto) override {
        fw::ProgressoMemoria::Parcial(posicao, total, std::move(texto));
        if (posicao <= 0 || posicao >= total) return;
        [[maybe_unused]] const auto escritos = write(aviso_, "x", 1);
        for (;;)
            pause();
    }

private:
    int aviso_;
};

// An import in a child process, killed (SIGKILL) once several chunks are written: nothing stays, and the
// database takes the next import.
TEST_F(ImportarContabilTest, ImportacaoMortaNaoDeixaNada) {
    Escrever("empresa1.nli", "[Leiaute]\nModulo=TVornDMLctoCtb\nSeparador=;\n[Campos]\n"
                             "CODIGOEMPRESA='1',Inteiro\nCODIGOESTAB=1,Inteiro\nDATALCTOCTB=2,Data\n"
                             "CONTACTBDEB=3,Inteiro\nCONTACTBCRED=4,Inteiro\nVALORLCTOCTB=5,Decimal\n"
                             "CODIGOHISTCTB=6,Inteiro\n");
    std::string dados;
    // The progress is told every 1,000 lines.
    for (int i = 0; i < 1'100; ++i)
        dados += fmt::format("1;{:02}/03/2024;11;12;{},00;1\n", 1 + i % 28, 1 + i % 50);
    const auto arquivo = Escrever("muitos.txt", dados);
    int aviso[2];
    ASSERT_EQ(pipe(aviso), 0);
    const pid_t filho = fork();
    ASSERT_GE(filho, 0);
    if (filho == 0) {
        close(aviso[0]);
        try {
            fw::Sessao outra{banco.Conectar()};
            fw::EscopoSessao escopoFilho{outra};
            outra.Selecao().SetParam("CodigoEmpresa", Variant(1));
            outra.Selecao().SetParam("DataLctoCtb_MAIORIGUAL", Variant(fw::Data(2024, 1, 1)));
            outra.Selecao().SetParam("DataLctoCtb_MENORIGUAL", Variant(fw::Data(2024, 12, 31)));
            outra.SetFabricaProgresso(
                [fd = aviso[1]] { return std::make_unique<ProgressoQueParaImportarTeste>(fd); });
            auto dm = fw::CriarDMNovo("TVornDPImportarContabil");
            auto& p = dynamic_cast<TVornDPImportarContabil&>(*dm);
            p.SetLinhasPorLote(100);
            p.AplicarTextos({{"pLeiauteLcto", (banco.Pasta() / "empresa1.nli").string()},
                             {"pArquivo", arquivo},
                             {"pGerarGerencial", "0"},
                             {"pPermitirErros", "0"}});
            p.Executar();
        } catch (...) {
        }
        _exit(0);
    }
    close(aviso[1]);
    char sinal = 0;
    const auto lidos = read(aviso[0], &sinal, 1);
    close(aviso[0]);
    kill(filho, SIGKILL);
    int estado = 0;
    waitpid(filho, &estado, 0);
    ASSERT_EQ(lidos, 1) << "the child ended before its progress reached the middle of the file";
    EXPECT_TRUE(WIFSIGNALED(estado));
    EXPECT_TRUE(Lancamentos().empty());
    EXPECT_TRUE(Saldos().empty());
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM SALDOCTBLOTE"), 0);

    const auto r = Importar("L;1;10/03/2024;11;12;1,00;1;A\nL;1;11/03/2024;13;12;2,00;1;B\n", false, false);
    EXPECT_EQ(r.erro, "");
    EXPECT_EQ(Lancamentos().size(), 2U);
}

} // namespace
} // namespace vorn
