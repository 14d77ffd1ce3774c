// The journal-entry module over a real database, created by name as its callers create it.

#include "entries/journal/VornDMLctoCtb_U.h"
#include "entries/journal/VornLctoCtbDesktop_U.h"
#include "framework/accounting/MensagensLctoCtb.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/db/ConexaoSQLite.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/DeclaracaoTela.h"
#include "framework/dm/Instancias.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "framework/session/TnSelecao.h"
#include "framework/siblings/DemoIrmaos.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/DemoTeste.h"

#include <dlfcn.h>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vorn {
namespace {

using fw::Data;
using fw::Variant;

// The demonstration companies, with company 1 and a period selected.
class DMLctoCtbTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& selecao = sessao.Selecao();
        selecao.SetParam("CodigoEmpresa", Variant(1));
        selecao.SetParam("DataLctoCtb_MAIORIGUAL", Variant(Data(2024, 3, 1)));
        selecao.SetParam("DataLctoCtb_MENORIGUAL", Variant(Data(2024, 3, 31)));
    }

    fw::teste::BancoTeste banco{fw::teste::comEsquema, fw::teste::PreparoDemoIrmaos()};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
};

TEST_F(DMLctoCtbTest, CriadoPeloNomeAbreNaSelecao) {
    auto& dm = fw::CriarDMComo<TVornDMLctoCtb>(fw::PegarNomeClasseLctoCtb());
    dm.Abrir();
    EXPECT_TRUE(dm.CDS().Active());
    EXPECT_EQ(dm.PegarVerificaSelecao(), "CodigoEmpresa;DataLctoCtb_MAIORIGUAL;DataLctoCtb_MENORIGUAL");
    EXPECT_EQ(dm.ChavePrimaria(), "CODIGOEMPRESA;CHAVELCTOCTB");
    // Outside the HTTP server the desktop strategy drives the screen.
    EXPECT_NE(dynamic_cast<TnLctoCtbDesktop*>(&dm.ControleEventosLctoCtb()), nullptr);
}

// Code that posts entries may run without a working period: the module is still created, and opening it
// on its selection then names what is missing.
TEST_F(DMLctoCtbTest, CriadoSemPeriodoSelecionado) {
    auto& selecao = sessao.Selecao();
    selecao.DeletarParam("DataLctoCtb_MAIORIGUAL");
    selecao.DeletarParam("DataLctoCtb_MENORIGUAL");
    fw::PtrDM dm;
    ASSERT_NO_THROW(dm = fw::CriarDMNovo(fw::PegarNomeClasseLctoCtb()));
    auto& lcto = dynamic_cast<TVornDMLctoCtb&>(*dm);
    EXPECT_THROW(lcto.Abrir(), fw::ESelecaoFaltando);
}

// The defaults a new row gets, and those a post gives it, by the module's flags and the company's
// configuration. Company 2 uses neither batches nor document numbers.
TEST_F(DMLctoCtbTest, PadroesDaLinhaPorSelecaoEFlags) {
    con.ExecuteDirect(
        "INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC, NUMERODCTO, "
        "UTILLOTE) VALUES (1, '2024-01-01', '2024-12-31', '1', '1'), "
        "(2, '2024-01-01', '2024-12-31', '0', '0')");
    // The accounts and history the posts name, in both companies' charts.
    for (int empresa : {1, 2})
        fw::ExecutarSQLDireto(
            con,
            "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) "
            "VALUES (:e, 1, 2, '1.01', 'Caixa'), (:e, 2, 2, '1.02', 'Bancos')",
            {empresa});
    con.ExecuteDirect("DELETE FROM HISTORICOCTB WHERE CODIGOHISTCTB = 1");
    con.ExecuteDirect(
        "INSERT INTO HISTORICOCTB (CODIGOHISTCTB, DESCRHISTCTB, STATUS) VALUES (1, 'Pagamento', 0)");
    struct Caso {
        const char* nome;
        int empresa;
        Data inicio, fim;
        bool automatico, importacao, analitico;
        std::optional<int> origemDigitada;
        // Expected:
        std::optional<Data> data;
        int origem;
        bool loteMantido, documentoMantido;
    };
    const Data marco1(2024, 3, 1), marco31(2024, 3, 31);
    const std::vector<Caso> casos = {
        {"período de um dia", 1, marco1, marco1, false, false, false, {}, marco1, 2, true, true},
        {"período do mês", 1, marco1, marco31, false, false, false, {}, {}, 2, true, true},
        {"automático", 1, marco1, marco31, true, false, false, {}, {}, 1, true, true},
        {"importação", 1, marco1, marco31, false, true, false, {}, {}, 3, true, true},
        {"analista contábil", 1, marco1, marco31, false, false, false, 8, {}, 8, true, true},
        {"analista contábil importado", 1, marco1, marco31, false, true, false, 8, {}, 8, true, true},
        {"analítico", 1, marco1, marco31, false, false, true, {}, {}, 5, true, true},
        {"sem lotes nem documentos", 2, marco1, marco31, false, false, false, {}, {}, 2, false, false},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        auto& selecao = sessao.Selecao();
        selecao.SetParam("CodigoEmpresa", Variant(caso.empresa));
        selecao.SetParam("DataLctoCtb_MAIORIGUAL", Variant(caso.inicio));
        selecao.SetParam("DataLctoCtb_MENORIGUAL", Variant(caso.fim));
        auto dm = fw::CriarDMNovo(fw::PegarNomeClasseLctoCtb());
        auto& lcto = dynamic_cast<TVornDMLctoCtb&>(*dm);
        lcto.SetAutomatico(caso.automatico);
        lcto.SetImportacao(caso.importacao);
        lcto.SetModoAnalitico(caso.analitico);
        lcto.Abrir();
        auto& ds = lcto.CDS();
        ds.Append();
        // A row holding only its defaults is no change.
        EXPECT_FALSE(ds.Modified());
        EXPECT_EQ(ds.FieldByName("LCTOCONCILDEB").AsString(), "0");
        EXPECT_EQ(ds.FieldByName("LCTOCONCILCRED").AsString(), "0");
        EXPECT_EQ(ds.FieldByName("TIPOLANCAMENTO").AsString(), "LN");
        if (caso.data)
            EXPECT_EQ(ds.FieldByName("DATALCTOCTB").AsData(), *caso.data);
        else
            EXPECT_TRUE(ds.FieldByName("DATALCTOCTB").IsNull());
        if (caso.origemDigitada) ds.FieldByName("ORIGEMDADO").SetValue(Variant(*caso.origemDigitada));
        ds.FieldByName("CODIGOLOTECTB").SetValue(Variant(5));
        ds.FieldByName("NUMERODCTO").SetValue(Variant("NF 10"));
        // A program's values: the rules keep these fields closed where the currency is not used.
        fw::GravarAutomatico(ds.FieldByName("COTACAOMOEDA"), Variant(fw::Decimal::Parse("5.1")));
        fw::GravarAutomatico(ds.FieldByName("VALORLCTOMOEDA"), Variant(fw::Decimal::Parse("10")));
        lcto.LimparCamposMoedaFuncional();
        // No company of the demonstration keeps a functional currency.
        EXPECT_TRUE(ds.FieldByName("COTACAOMOEDA").IsNull());
        EXPECT_TRUE(ds.FieldByName("VALORLCTOMOEDA").IsNull());
        ds.FieldByName("DATALCTOCTB").SetValue(Variant(marco1));
        ds.FieldByName("CODIGOESTAB").SetValue(Variant(1));
        ds.FieldByName("CONTACTBDEB").SetValue(Variant(1));
        ds.FieldByName("CONTACTBCRED").SetValue(Variant(2));
        ds.FieldByName("CODIGOHISTCTB").SetValue(Variant(1));
        ds.FieldByName("VALORLCTOCTB").SetValue(Variant(fw::Decimal::Parse("10")));
        ds.Post();
        EXPECT_EQ(ds.FieldByName("ORIGEMDADO").AsInt64(), caso.origem);
        EXPECT_EQ(ds.FieldByName("CODIGOLOTECTB").IsNull(), !caso.loteMantido);
        EXPECT_EQ(ds.FieldByName("NUMERODCTO").IsNull(), !caso.documentoMantido);
        EXPECT_EQ(ds.FieldByName("CODIGOUSUARIO").AsInt64(), sessao.GetUsuario().codigo);
        EXPECT_FALSE(ds.FieldByName("DATAHORALCTOCTB").IsNull());
        EXPECT_EQ(ds.FieldByName("CODIGOORIGLCTOCTB").AsString(), caso.importacao ? "IP" : "CB");
        fw::DestruirDMDefinitivo(dm);
    }
}

// What the user sees and may type in a row: amounts and dates in their formats, the entry kinds of the value
// list.
TEST_F(DMLctoCtbTest, CamposMostramEAceitamComoOUsuarioVe) {
    auto& dm = fw::CriarDMComo<TVornDMLctoCtb>(fw::PegarNomeClasseLctoCtb());
    dm.Abrir();
    auto& ds = dm.CDS();
    ds.Append();

    struct Formato {
        const char* campo;
        Variant valor;
        const char* texto;
    };
    const std::vector<Formato> formatos = {
        {"VALORLCTOCTB", Variant(fw::Decimal::Parse("1234567.5")), "1.234.567,50"},
        {"VALORLCTOCTB", Variant(fw::Decimal::Parse("0.05")), "0,05"},
        {"VALORLCTOMOEDA", Variant(fw::Decimal::Parse("98765.4")), "98.765,40"},
        // The rate shows at least two decimals and up to the eight it keeps.
        {"COTACAOMOEDA", Variant(fw::Decimal::Parse("5.1")), "5,10"},
        {"COTACAOMOEDA", Variant(fw::Decimal::Parse("5.12345678")), "5,12345678"},
        {"DATALCTOCTB", Variant(Data(2024, 3, 1)), "01/03/2024 - sexta-feira"},
        {"DATALCTOCTB", Variant(Data(2024, 3, 3)), "03/03/2024 - domingo"},
    };
    for (const auto& caso : formatos) {
        SCOPED_TRACE(caso.campo);
        auto& campo = ds.FieldByName(caso.campo);
        // The currency fields open only where the company uses that currency; the format is the same.
        fw::GravarAutomatico(campo, caso.valor);
        EXPECT_EQ(campo.DisplayText(), caso.texto);
    }

    const auto& campos = dm.Declaracao().campos;
    const auto tipo = std::find_if(campos.begin(), campos.end(),
                                   [](const fw::CampoTela& c) { return c.nome == "TIPOLANCAMENTO"; });
    ASSERT_NE(tipo, campos.end());
    ASSERT_TRUE(tipo->definicao);
    struct Tipo {
        const char* valor;
        std::optional<std::string> caption; // none: refused
    };
    const std::vector<Tipo> tipos = {
        {"LN", "Normal"}, {"LS", "Societário"}, {"LF", "Fiscal"}, {"XX", std::nullopt}};
    for (const auto& caso : tipos) {
        SCOPED_TRACE(caso.valor);
        auto& campo = ds.FieldByName("TIPOLANCAMENTO");
        EXPECT_EQ(tipo->definicao->CaptionDoValor(caso.valor), caso.caption);
        if (caso.caption) {
            campo.SetValue(Variant(caso.valor));
            EXPECT_EQ(campo.AsString(), caso.valor);
        } else {
            EXPECT_THROW(campo.SetValue(Variant(caso.valor)), fw::EnField);
        }
    }
}

// Company 1 uses cost centres; account 11 is split 60/40 over cost centres 101 and 102.
class DMLctoCtbGravacaoTest : public DMLctoCtbTest {
protected:
    void SetUp() override {
        DMLctoCtbTest::SetUp();
        con.ExecuteDirect(
            "INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC, "
            "UTILCENTROCUSTO, INICIOUTILCENTROCUSTO) VALUES (1, '2024-01-01', '2024-12-31', '1', "
            "'2024-01-01')");
        for (const auto& [conta, classif] :
             std::vector<std::pair<int, const char*>>{{11, "1.01"}, {12, "1.02"}})
            fw::ExecutarSQLDireto(con,
                                  "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, "
                                  "DESCRCONTA) VALUES (1, :c, 2, :cl, 'Conta')",
                                  {conta, classif});
        for (const auto& [centro, classif] :
             std::vector<std::pair<int, const char*>>{{101, "9.01"}, {102, "9.02"}})
            fw::ExecutarSQLDireto(
                con,
                "INSERT INTO CENTROCUSTO (CODIGOEMPRESA, CODIGOCENTROCUSTO, TIPOCENTROCUSTO, "
                "CLASSIFCENTROCUSTO, DESCRCENTROCUSTO) VALUES (1, :c, 2, :cl, 'Centro')",
                {centro, classif});
        for (const auto& [centro, percentual] :
             std::vector<std::pair<int, const char*>>{{101, "60"}, {102, "40"}})
            fw::ExecutarSQLDireto(con,
                                  "INSERT INTO RATCENTROCUSTO (CODIGOEMPRESA, CONTACTB, CODIGOCENTROCUSTO, "
                                  "PERCRATEIO) VALUES (1, 11, :cc, :p)",
                                  {centro, fw::Decimal::Parse(percentual)});
    }

    // Appends `quantos` entries of March to an import's data set, the debit and credit accounts of the i-th
    // chosen by `contas`.
    static void PostarImportados(fw::TnClientDataSet& ds, int quantos,
                                 const std::function<std::pair<int, int>(int)>& contas) {
        for (int i = 0; i < quantos; ++i) {
            const auto [deb, cred] = contas(i);
            ds.Append();
            ds.FieldByName("DATALCTOCTB").SetValue(Variant(Data(2024, 3, 1 + i % 28)));
            ds.FieldByName("CODIGOESTAB").SetValue(Variant(1));
            ds.FieldByName("CONTACTBDEB").SetValue(Variant(deb));
            ds.FieldByName("CONTACTBCRED").SetValue(Variant(cred));
            ds.FieldByName("CODIGOHISTCTB").SetValue(Variant(1));
            ds.FieldByName("VALORLCTOCTB").SetValue(Variant(fw::Decimal(100 + i)));
            ds.Post();
        }
    }

    void Lancar(TVornDMLctoCtb& dm, const char* valor) {
        auto& ds = dm.CDS();
        ds.Append();
        ds.FieldByName("DATALCTOCTB").SetValue(Variant(Data(2024, 3, 10)));
        ds.FieldByName("CODIGOESTAB").SetValue(Variant(1));
        ds.FieldByName("CONTACTBDEB").SetValue(Variant(11));
        ds.FieldByName("CONTACTBCRED").SetValue(Variant(12));
        ds.FieldByName("CODIGOHISTCTB").SetValue(Variant(1));
        ds.FieldByName("VALORLCTOCTB").SetValue(Variant(fw::Decimal::Parse(valor)));
        ds.Post();
        dm.Salvar();
    }

    // The cost-centre lines written: (nature, cost centre) -> value.
    std::map<std::pair<int, int>, std::string> LinhasGerenciais() {
        std::map<std::pair<int, int>, std::string> linhas;
        const auto rs = fw::ExecutarSQL(
            con, "SELECT NATURLCTOCTB, CODIGOCENTROCUSTO, VALORLCTOGER FROM LCTOGER WHERE CODIGOEMPRESA = 1",
            {});
        for (std::size_t i = 0; i < rs->RecordCount(); ++i)
            linhas[{rs->Valor(i, 0).AsInt(), rs->Valor(i, 1).AsInt()}] =
                fw::RoundValor(rs->Valor(i, 2).AsDecimal()).ToString();
        return linhas;
    }

    std::int64_t Lancamentos() {
        return sessao.SQL().PegarQtdRegistro("LCTOCTB", "CODIGOEMPRESA = :e", {Variant(1)});
    }
};

TEST_F(DMLctoCtbGravacaoTest, LancamentoGravaComORateioAutomatico) {
    auto& dm = fw::CriarDMComo<TVornDMLctoCtb>(fw::PegarNomeClasseLctoCtb());
    dm.Abrir();
    Lancar(dm, "100.00");
    EXPECT_EQ(Lancamentos(), 1);
    // Only the debit account has a distribution.
    const std::map<std::pair<int, int>, std::string> esperadas = {{{1, 101}, "60.00"}, {{1, 102}, "40.00"}};
    EXPECT_EQ(LinhasGerenciais(), esperadas);
}

TEST_F(DMLctoCtbGravacaoTest, FalhaNoRateioNaoGravaOLancamento) {
    // Every cost-centre line is refused by the database.
    con.ExecuteDirect("ALTER TABLE LCTOGER ADD COLUMN FALHARATEIO INTEGER CHECK (FALHARATEIO IS NOT NULL)");
    auto& dm = fw::CriarDMComo<TVornDMLctoCtb>(fw::PegarNomeClasseLctoCtb());
    dm.Abrir();
    EXPECT_ANY_THROW(Lancar(dm, "100.00"));
    EXPECT_EQ(Lancamentos(), 0);
    EXPECT_TRUE(LinhasGerenciais().empty());
}

// An import opens on no entry of the period, yet what its rules and its save look up is read in the
// database: an entry written elsewhere under the key the company's sequence gives next is not overwritten.
TEST_F(DMLctoCtbGravacaoTest, ImportacaoAbreSemLerOPeriodo) {
    con.ExecuteDirect(
        "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, TIPOLANCAMENTO, "
        "CONTACTBDEB, CONTACTBCRED, CODIGOHISTCTB, VALORLCTOCTB, ORIGEMDADO, LCTOCONCILDEB, LCTOCONCILCRED) "
        "VALUES (1, 1, 1, '2024-03-05', 'LN', 12, 11, 1, 7.00, 2, '0', '0')");
    struct Caso {
        const char* nome;
        bool importacao;
        std::int64_t lidas;
    };
    const Caso casos[] = {{"typing reads the period", false, 1}, {"an import reads nothing", true, 0}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        auto dm = fw::CriarDMNovo(fw::PegarNomeClasseLctoCtb());
        auto& lcto = dynamic_cast<TVornDMLctoCtb&>(*dm);
        lcto.SetImportacao(caso.importacao);
        lcto.Abrir();
        EXPECT_EQ(lcto.CDS().RecordCount(), caso.lidas);
        fw::DestruirDMDefinitivo(dm);
    }
    auto dm = fw::CriarDMNovo(fw::PegarNomeClasseLctoCtb());
    auto& lcto = dynamic_cast<TVornDMLctoCtb&>(*dm);
    lcto.SetImportacao(true);
    lcto.Abrir();
    Lancar(lcto, "100.00");
    EXPECT_EQ(Lancamentos(), 2);
    const auto rs = fw::ExecutarSQL(
        con, "SELECT CHAVELCTOCTB, VALORLCTOCTB FROM LCTOCTB WHERE CODIGOEMPRESA = 1 ORDER BY CHAVELCTOCTB",
        {});
    ASSERT_EQ(rs->RecordCount(), 2u);
    EXPECT_EQ(fw::RoundValor(rs->Valor(0, 1).AsDecimal()).ToString(), "7.00") << "the other entry stays";
    const auto nova = rs->Valor(1, 0).AsInt64();
    EXPECT_EQ(lcto.CDS().RecordCount(), 1);
    EXPECT_EQ(lcto.CDS().FieldByName("CHAVELCTOCTB").AsInt64(), nova);
    const auto linhas = fw::ExecutarSQL(
        con, "SELECT COUNT(*) FROM LCTOGER WHERE CODIGOEMPRESA = 1 AND CHAVELCTOCTB = :k", {Variant(nova)});
    EXPECT_EQ(linhas->Valor(0, 0).AsInt64(), 2) << "the split is written under the entry's final key";
    fw::DestruirDMDefinitivo(dm);
}

// The statements SQLite runs on a connection while this lives, trigger programs left out.
class RastroSQLite {
public:
    explicit RastroSQLite(fw::Conexao& con) : lite_(dynamic_cast<fw::ConexaoSQLite*>(&con)) {
        // Reached by name: the library is loaded with the framework, the tests do not link it themselves.
        rastrear_ = reinterpret_cast<Rastrear>(dlsym(RTLD_DEFAULT, "sqlite3_trace_v2"));
        if (lite_ && rastrear_) rastrear_(lite_->Handle(), SQLITE_TRACE_STMT, &RastroSQLite::Anotar, this);
    }
    ~RastroSQLite() {
        if (lite_ && rastrear_) rastrear_(lite_->Handle(), 0, nullptr, nullptr);
    }
    RastroSQLite(const RastroSQLite&) = delete;
    RastroSQLite& operator=(const RastroSQLite&) = delete;
    bool Ativo() const { return lite_ && rastrear_; }
    // Statements that contain `trecho`.
    std::size_t Vezes(std::string_view trecho) const {
        return static_cast<std::size_t>(std::count_if(sql.begin(), sql.end(), [&](const std::string& s) {
            return s.find(trecho) != std::string::npos;
        }));
    }
    // Each statement once, with how many times it ran (for a failure's message).
    std::string Resumo() const {
        std::map<std::string, int> vezes;
        for (const auto& s : sql)
            ++vezes[s];
        std::string texto;
        for (const auto& [s, n] : vezes)
            texto += std::to_string(n) + "  " + s.substr(0, 200) + "\n";
        return texto;
    }
    std::vector<std::string> sql;

private:
    using Rastrear = int (*)(sqlite3*, unsigned, int (*)(unsigned, void*, void*, void*), void*);
    static int Anotar(unsigned, void* contexto, void*, void* texto) {
        const auto* sql = static_cast<const char*>(texto);
        if (sql && !std::string_view(sql).starts_with("--"))
            static_cast<RastroSQLite*>(contexto)->sql.emplace_back(sql);
        return 0;
    }
    fw::ConexaoSQLite* lite_;
    Rastrear rastrear_ = nullptr;
};

// An import posts its entries in one transaction: what the rules and the link checks found there (the
// establishment, the history, the accounts' types) is not read again for the next entries.
TEST_F(DMLctoCtbGravacaoTest, ImportacaoNaoReleNaTransacaoOQueJaAchou) {
    auto dm = fw::CriarDMNovo(fw::PegarNomeClasseLctoCtb());
    auto& lcto = dynamic_cast<TVornDMLctoCtb&>(*dm);
    lcto.SetImportacao(true);
    lcto.Abrir();
    auto& ds = lcto.CDS();
    const auto lancar = [&](int quantos) {
        PostarImportados(ds, quantos, [](int i) { return std::pair{i % 2 ? 11 : 12, i % 2 ? 12 : 11}; });
        lcto.Salvar();
    };
    {
        fw::Transacao importacao(con);
        lancar(4);
        RastroSQLite rastro(con);
        lancar(20);
        // At most once per save (the save's own check, or the first post after it), never once per entry.
        const std::pair<const char*, std::size_t> leituras[] = {{"FROM ESTAB ", 1},
                                                                {"FROM HISTORICOCTB ", 1},
                                                                {"FROM ORIGEMLCTOCTB ", 1},
                                                                {"SELECT TIPOCONTA FROM PLANOESPEC ", 2}};
        if (rastro.Ativo()) {
            for (const auto& [leitura, maximo] : leituras)
                EXPECT_LE(rastro.Vezes(leitura), maximo) << leitura << "\n" << rastro.Resumo();
            RecordProperty("statements", static_cast<int>(rastro.sql.size()));
        }
        importacao.Confirmar();
    }
    EXPECT_EQ(Lancamentos(), 24);
    // Outside one transaction every save reads again what its rows name.
    RastroSQLite rastro(con);
    lancar(2);
    if (rastro.Ativo()) {
        EXPECT_GT(rastro.Vezes("FROM HISTORICOCTB "), 1u);
        EXPECT_GT(rastro.Vezes("SELECT TIPOCONTA FROM PLANOESPEC "), 2u);
    }
    fw::DestruirDMDefinitivo(dm);
}

// An import posting in a caller's transaction keeps its accounts' types for the run, whatever its saves
// and writes in between; each save reads the accounts its posts named again, in one statement, and refuses
// a row whose account no longer takes entries, writing nothing of that save.
TEST_F(DMLctoCtbGravacaoTest, ImportacaoNaTransacaoConfereContasNaGravacao) {
    for (int conta = 21; conta <= 30; ++conta)
        fw::ExecutarSQLDireto(con,
                              "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, "
                              "DESCRCONTA) VALUES (1, :c, 2, :cl, 'Conta')",
                              {conta, fmt::format("2.{:02}", conta)});
    auto dm = fw::CriarDMNovo(fw::PegarNomeClasseLctoCtb());
    auto& lcto = dynamic_cast<TVornDMLctoCtb&>(*dm);
    lcto.SetImportacao(true);
    lcto.Abrir();
    auto& ds = lcto.CDS();
    const auto postar = [&](int quantos) {
        PostarImportados(ds, quantos, [](int i) { return std::pair{21 + i % 5, 26 + i % 5}; });
    };
    fw::Transacao importacao(con);
    {
        RastroSQLite rastro(con);
        for (int salvar = 0; salvar < 3; ++salvar) {
            postar(10);
            lcto.Salvar();
            // A write of the caller's between two saves: what was read in the transaction no longer holds.
            con.ExecuteDirect("UPDATE CFGEMPRESACTB SET UTILCENTROCUSTO = '1' WHERE CODIGOEMPRESA = 1");
        }
        if (rastro.Ativo()) {
            EXPECT_LE(rastro.Vezes("SELECT TIPOCONTA FROM PLANOESPEC "), 10u) << rastro.Resumo();
            EXPECT_EQ(rastro.Vezes("SELECT CONTACTB, TIPOCONTA FROM PLANOESPEC "), 3u) << rastro.Resumo();
        }
    }
    EXPECT_EQ(Lancamentos(), 30);
    // The posts still take account 30 as the run read it; the save reads it again and refuses.
    con.ExecuteDirect("UPDATE PLANOESPEC SET TIPOCONTA = 1 WHERE CODIGOEMPRESA = 1 AND CONTACTB = 30");
    postar(5);
    EXPECT_THROW(lcto.Salvar(), std::exception);
    EXPECT_EQ(Lancamentos(), 30) << "nothing of the refused save";
    importacao.Confirmar();
    fw::DestruirDMDefinitivo(dm);
}

// On SQLite a save of an import in a caller's transaction does not read again the accounts an earlier save
// read while no statement since may have changed them; after a write it reads them, and an account made
// synthetic there still refuses that save, which writes nothing.
TEST_F(DMLctoCtbGravacaoTest, ImportacaoNaTransacaoNaoReleContasDeOutraGravacao) {
    auto dm = fw::CriarDMNovo(fw::PegarNomeClasseLctoCtb());
    auto& lcto = dynamic_cast<TVornDMLctoCtb&>(*dm);
    lcto.SetImportacao(true);
    lcto.Abrir();
    auto& ds = lcto.CDS();
    const auto salvar = [&](int deb, int cred) {
        PostarImportados(ds, 3, [=](int) { return std::pair{deb, cred}; });
        lcto.Salvar();
    };
    fw::Transacao importacao(con);
    // The first save also reads the tables' columns.
    salvar(11, 12);
    {
        RastroSQLite rastro(con);
        salvar(11, 12);
        salvar(12, 11);
        if (rastro.Ativo())
            EXPECT_EQ(rastro.Vezes("SELECT CONTACTB, TIPOCONTA FROM PLANOESPEC "), 1u) << rastro.Resumo();
    }
    EXPECT_EQ(Lancamentos(), 9);
    con.ExecuteDirect("UPDATE PLANOESPEC SET TIPOCONTA = 1 WHERE CODIGOEMPRESA = 1 AND CONTACTB = 12");
    try {
        salvar(11, 12);
        ADD_FAILURE() << "saved";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find(fw::msg::VornSTipoContaInvalidaCred), std::string::npos)
            << e.what();
    }
    EXPECT_EQ(Lancamentos(), 9) << "nothing of the refused save";
    importacao.Confirmar();
    fw::DestruirDMDefinitivo(dm);
}

// An import posting outside a transaction takes its keys a block at a time, and no key twice: beside a
// screen drawing from the same sequence, nor after a save of it that a transaction undid (whose rows, drawn
// there, go with the next save).
TEST_F(DMLctoCtbGravacaoTest, ImportacaoForaDaTransacaoSorteiaChavesEmBloco) {
    auto dm = fw::CriarDMNovo(fw::PegarNomeClasseLctoCtb());
    auto& importacao = dynamic_cast<TVornDMLctoCtb&>(*dm);
    importacao.SetImportacao(true);
    importacao.Abrir();
    auto& tela = fw::CriarDMComo<TVornDMLctoCtb>(fw::PegarNomeClasseLctoCtb());
    tela.Abrir();
    const auto postar = [&](int quantos) {
        auto& ds = importacao.CDS();
        PostarImportados(ds, quantos, [](int) { return std::pair{11, 12}; });
        importacao.Salvar();
    };
    {
        RastroSQLite rastro(con);
        postar(20);
        if (rastro.Ativo()) EXPECT_EQ(rastro.Vezes("VORN_SEQUENCIA"), 1u) << rastro.Resumo();
    }
    Lancar(tela, "7.00");
    {
        fw::Transacao desfeita(con);
        postar(3);
    }
    for (int i = 0; i < 5; ++i)
        Lancar(tela, "8.00");
    postar(5);
    EXPECT_EQ(Lancamentos(), 34);
    const auto linhas = fw::ExecutarSQL(
        con,
        "SELECT COUNT(*) FROM LCTOGER G WHERE G.CODIGOEMPRESA = 1 AND NOT EXISTS (SELECT 1 FROM LCTOCTB L "
        "WHERE L.CODIGOEMPRESA = G.CODIGOEMPRESA AND L.CHAVELCTOCTB = G.CHAVELCTOCTB)",
        {});
    EXPECT_EQ(linhas->Valor(0, 0).AsInt64(), 0) << "every cost-centre line under its own entry";
    EXPECT_EQ(sessao.SQL().PegarQtdRegistro("LCTOGER", "CODIGOEMPRESA = :e", {Variant(1)}), 68);
    fw::DestruirDMDefinitivo(dm);
}

// An import module, open, and its posts of entries 11 -> 12 (one a day of March) followed by a save.
class DMLctoCtbImportacaoTest : public DMLctoCtbGravacaoTest {
protected:
    void SetUp() override {
        DMLctoCtbGravacaoTest::SetUp();
        dm = fw::CriarDMNovo(fw::PegarNomeClasseLctoCtb());
        lcto().SetImportacao(true);
        lcto().Abrir();
    }
    void TearDown() override { fw::DestruirDMDefinitivo(dm); }

    TVornDMLctoCtb& lcto() { return dynamic_cast<TVornDMLctoCtb&>(*dm); }

    void Postar(int quantos, std::optional<std::int64_t> chave = {}) {
        auto& ds = lcto().CDS();
        for (int i = 0; i < quantos; ++i) {
            ds.Append();
            if (chave) ds.FieldByName("CHAVELCTOCTB").SetValue(Variant(*chave));
            ds.FieldByName("DATALCTOCTB").SetValue(Variant(Data(2024, 3, 1 + i % 28)));
            ds.FieldByName("CODIGOESTAB").SetValue(Variant(1));
            ds.FieldByName("CONTACTBDEB").SetValue(Variant(11));
            ds.FieldByName("CONTACTBCRED").SetValue(Variant(12));
            ds.FieldByName("CODIGOHISTCTB").SetValue(Variant(1));
            ds.FieldByName("VALORLCTOCTB").SetValue(Variant(fw::Decimal(100)));
            ds.Post();
        }
    }

    fw::PtrDM dm;
};

// The split is written inside the entry row's save, with no savepoint of its own: a line refused after the
// entry's other line was written leaves neither the entry nor any line, outside a transaction as well as in
// a caller's transaction that goes on and commits.
TEST_F(DMLctoCtbImportacaoTest, RateioRecusadoNaoDeixaLinhas) {
    con.ExecuteDirect("ALTER TABLE LCTOGER ADD COLUMN FALHACENTRO INTEGER CHECK (FALHACENTRO IS NOT NULL OR "
                      "CODIGOCENTROCUSTO <> 102)");
    for (const bool naTransacao : {false, true}) {
        SCOPED_TRACE(naTransacao ? "in the caller's transaction" : "outside a transaction");
        std::optional<fw::Transacao> transacao;
        if (naTransacao) transacao.emplace(con);
        Postar(2);
        EXPECT_ANY_THROW(lcto().Salvar());
        lcto().CDS().CancelUpdates();
        if (transacao) transacao->Confirmar();
        EXPECT_EQ(Lancamentos(), 0);
        EXPECT_TRUE(LinhasGerenciais().empty());
    }
}

// Outside a transaction the posts answer an account's type from what the posts since the last save read;
// the save checks the types again in its transaction. An account made synthetic in between refuses the save,
// which writes nothing, and the next post reads it afresh.
TEST_F(DMLctoCtbImportacaoTest, ForaDaTransacaoOSalvarConfereAsContas) {
    struct Caso {
        const char* nome;
        int conta;
        std::string_view mensagem;
    };
    const Caso casos[] = {{"debit account made synthetic", 11, fw::msg::VornSTipoContaInvalidaDeb},
                          {"credit account made synthetic", 12, fw::msg::VornSTipoContaInvalidaCred}};
    const auto tipo = [&](int conta, int valor) {
        fw::ExecutarSQLDireto(
            con, "UPDATE PLANOESPEC SET TIPOCONTA = :t WHERE CODIGOEMPRESA = 1 AND CONTACTB = :c",
            {valor, conta});
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        Postar(1);
        tipo(caso.conta, 1);
        EXPECT_NO_THROW(Postar(1)) << "answered from the first post";
        try {
            lcto().Salvar();
            ADD_FAILURE() << "saved";
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(caso.mensagem), std::string::npos) << e.what();
        }
        lcto().CDS().CancelUpdates();
        EXPECT_EQ(Lancamentos(), 0);
        EXPECT_TRUE(LinhasGerenciais().empty());
        EXPECT_THROW(Postar(1), fw::EnField) << "read again after the save";
        lcto().CDS().Cancel();
        tipo(caso.conta, 2);
    }
    Postar(2);
    lcto().Salvar();
    EXPECT_EQ(Lancamentos(), 2);
}

// A new entry's key whose lines the database already holds (an earlier writer's) has them read as before:
// the split keeps the cost centre's line there and writes the other's.
TEST_F(DMLctoCtbImportacaoTest, ChaveComLinhasJaGravadas) {
    con.ExecuteDirect("INSERT INTO LCTOGER (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOCENTROCUSTO, NATURLCTOCTB, "
                      "CONTACTB, DATALCTOCTB, VALORLCTOGER, ORIGEMDADO) VALUES (1, 500, 101, 1, 11, "
                      "'2024-03-01', 25.00, 1)");
    Postar(1, 500);
    lcto().Salvar();
    const std::map<std::pair<int, int>, std::string> esperadas = {{{1, 101}, "25.00"}, {{1, 102}, "75.00"}};
    EXPECT_EQ(LinhasGerenciais(), esperadas);
}

// A save asks once which of its new entries' keys already have lines: an earlier writer's lines under one
// of them are read and kept beside the split's, the other keys get the whole split. A refused save leaves
// no answer behind for its next attempt: lines written under a key in between are read then.
TEST_F(DMLctoCtbImportacaoTest, ChavesComLinhasPerguntadasUmaVezPorSalvar) {
    fw::ExecutarSQLDireto(
        con,
        "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) "
        "VALUES (1, 13, 2, '1.03', 'Conta')",
        {});
    const auto postar = [&](std::int64_t chave, int credito) {
        auto& ds = lcto().CDS();
        ds.Append();
        ds.FieldByName("CHAVELCTOCTB").SetValue(Variant(chave));
        ds.FieldByName("DATALCTOCTB").SetValue(Variant(Data(2024, 3, 1)));
        ds.FieldByName("CODIGOESTAB").SetValue(Variant(1));
        ds.FieldByName("CONTACTBDEB").SetValue(Variant(11));
        ds.FieldByName("CONTACTBCRED").SetValue(Variant(credito));
        ds.FieldByName("CODIGOHISTCTB").SetValue(Variant(1));
        ds.FieldByName("VALORLCTOCTB").SetValue(Variant(fw::Decimal(100)));
        ds.Post();
    };
    const auto linhaAnterior = [&](std::int64_t chave) {
        fw::ExecutarSQLDireto(
            con,
            "INSERT INTO LCTOGER (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOCENTROCUSTO, NATURLCTOCTB, "
            "CONTACTB, DATALCTOCTB, VALORLCTOGER, ORIGEMDADO) VALUES (1, :k, 101, 1, 11, "
            "'2024-03-01', 25.00, 1)",
            {chave});
    };
    // Per key: cost centre -> value.
    const auto linhas = [&](std::int64_t chave) {
        std::map<int, std::string> porCentro;
        const auto rs = fw::ExecutarSQL(con,
                                        "SELECT CODIGOCENTROCUSTO, VALORLCTOGER FROM LCTOGER WHERE "
                                        "CODIGOEMPRESA = 1 AND CHAVELCTOCTB = :k",
                                        {chave});
        for (std::size_t i = 0; i < rs->RecordCount(); ++i)
            porCentro[rs->Valor(i, 0).AsInt()] = fw::RoundValor(rs->Valor(i, 1).AsDecimal()).ToString();
        return porCentro;
    };
    const std::map<int, std::string> inteiro = {{101, "60.00"}, {102, "40.00"}};
    const std::map<int, std::string> aoLadoDaAnterior = {{101, "25.00"}, {102, "75.00"}};
    const auto tipo = [&](int conta, int valor) {
        fw::ExecutarSQLDireto(
            con, "UPDATE PLANOESPEC SET TIPOCONTA = :t WHERE CODIGOEMPRESA = 1 AND CONTACTB = :c",
            {valor, conta});
    };
    for (const bool naTransacao : {false, true}) {
        SCOPED_TRACE(naTransacao ? "in the caller's transaction" : "outside a transaction");
        const std::int64_t base = naTransacao ? 700 : 500;
        std::optional<fw::Transacao> transacao;
        if (naTransacao) transacao.emplace(con);
        // A key far from the others is asked about in a statement of its own.
        const std::int64_t longe = base + 90'000;
        linhaAnterior(base + 1);
        linhaAnterior(longe);
        for (std::int64_t k = base; k < base + 20; ++k)
            postar(k, 12);
        postar(longe, 12);
        {
            RastroSQLite rastro(con);
            lcto().Salvar();
            // One question for the close keys and one for the far one, and the reads of the two keys that
            // have lines.
            if (rastro.Ativo()) EXPECT_LE(rastro.Vezes("FROM LCTOGER "), 4u) << rastro.Resumo();
        }
        EXPECT_EQ(linhas(base), inteiro);
        EXPECT_EQ(linhas(base + 1), aoLadoDaAnterior);
        EXPECT_EQ(linhas(base + 19), inteiro);
        EXPECT_EQ(linhas(longe), aoLadoDaAnterior);
        // The first entry asks for both and is written; the second is refused (its credit account was
        // made synthetic after the posts), and the save with it. The first is dropped before the next
        // attempt, in which the second asks first.
        postar(base + 50, 12);
        postar(base + 51, 13);
        tipo(13, 1);
        EXPECT_ANY_THROW(lcto().Salvar());
        EXPECT_TRUE(linhas(base + 50).empty());
        auto& ds = lcto().CDS();
        ASSERT_TRUE(ds.Locate("CHAVELCTOCTB", {Variant(base + 50)}));
        ds.Delete();
        tipo(13, 2);
        linhaAnterior(base + 51);
        lcto().Salvar();
        EXPECT_TRUE(linhas(base + 50).empty());
        EXPECT_EQ(linhas(base + 51), aoLadoDaAnterior);
        if (transacao) transacao->Confirmar();
    }
    EXPECT_EQ(Lancamentos(), 44);
}

// In one transaction the split's lines take no savepoint each, and their account and cost centres are
// read once; outside one, each save reads the accounts' types once for its posts and once for itself.
TEST_F(DMLctoCtbImportacaoTest, RateioSemSavepointNemReleituraPorLancamento) {
    {
        fw::Transacao importacao(con);
        Postar(4);
        lcto().Salvar();
        RastroSQLite rastro(con);
        Postar(20);
        lcto().Salvar();
        if (rastro.Ativo()) {
            // The save's own savepoint: opened and released once.
            const std::pair<const char*, std::size_t> leituras[] = {{"SAVEPOINT", 2},
                                                                    {"FROM CENTROCUSTO ", 0},
                                                                    {"SELECT CONTACTB FROM PLANOESPEC ", 0},
                                                                    {"FROM LCTOGER ", 20}};
            for (const auto& [leitura, maximo] : leituras)
                EXPECT_LE(rastro.Vezes(leitura), maximo) << leitura << "\n" << rastro.Resumo();
        }
        importacao.Confirmar();
    }
    RastroSQLite rastro(con);
    Postar(20);
    lcto().Salvar();
    if (rastro.Ativo()) EXPECT_EQ(rastro.Vezes("SELECT TIPOCONTA FROM PLANOESPEC "), 4u) << rastro.Resumo();
    EXPECT_EQ(Lancamentos(), 44);
    EXPECT_EQ(sessao.SQL().PegarQtdRegistro("LCTOGER", "CODIGOEMPRESA = :e", {Variant(1)}), 88);
}

// The entry grid's default order is the key: its page walks the key's index and stops at the page, where
// SQLite took the period's range for a narrow one and sorted every entry in it for each page.
TEST_F(DMLctoCtbGravacaoTest, PaginaNaOrdemDaChaveLidaPeloIndiceDaChave) {
    auto& selecao = sessao.Selecao();
    {
        // Posted with April in the period; the grid then shows March alone.
        selecao.SetParam("DataLctoCtb_MENORIGUAL", Variant(Data(2024, 4, 30)));
        auto dm = fw::CriarDMNovo(fw::PegarNomeClasseLctoCtb());
        auto& lcto = dynamic_cast<TVornDMLctoCtb&>(*dm);
        lcto.SetImportacao(true);
        lcto.Abrir();
        auto& ds = lcto.CDS();
        fw::Transacao importacao(con);
        // Days out of order, some outside the selected March.
        for (int i = 0; i < 40; ++i) {
            ds.Append();
            ds.FieldByName("DATALCTOCTB")
                .SetValue(Variant(i % 5 == 4 ? Data(2024, 4, 2) : Data(2024, 3, 28 - i % 27)));
            ds.FieldByName("CODIGOESTAB").SetValue(Variant(1));
            ds.FieldByName("CONTACTBDEB").SetValue(Variant(i % 2 ? 11 : 12));
            ds.FieldByName("CONTACTBCRED").SetValue(Variant(i % 2 ? 12 : 11));
            ds.FieldByName("CODIGOHISTCTB").SetValue(Variant(1));
            ds.FieldByName("VALORLCTOCTB").SetValue(Variant(fw::Decimal(100 + i)));
            ds.Post();
        }
        lcto.Salvar();
        importacao.Confirmar();
        fw::DestruirDMDefinitivo(dm);
        selecao.SetParam("DataLctoCtb_MENORIGUAL", Variant(Data(2024, 3, 31)));
    }
    const auto esperadas = fw::ExecutarSQL(con,
                                           "SELECT CHAVELCTOCTB FROM LCTOCTB WHERE CODIGOEMPRESA = 1 AND "
                                           "DATALCTOCTB BETWEEN :a AND :b ORDER BY CHAVELCTOCTB",
                                           {Variant(Data(2024, 3, 1)), Variant(Data(2024, 3, 31))});
    ASSERT_EQ(esperadas->RecordCount(), 32u);
    auto& dm = fw::CriarDMComo<TVornDMLctoCtb>(fw::PegarNomeClasseLctoCtb());
    RastroSQLite rastro(con);
    for (const std::int64_t offset : {0, 10, 30}) {
        SCOPED_TRACE(offset);
        EXPECT_EQ(dm.LerPagina({}, {}, {}, offset, 10), 32);
        std::vector<std::int64_t> chaves, daPagina;
        for (auto i = static_cast<std::size_t>(offset); i < std::min<std::size_t>(offset + 10, 32); ++i)
            chaves.push_back(esperadas->Valor(i, 0).AsInt64());
        dm.CDS().ForEach(
            [&](fw::TnClientDataSet& d) { daPagina.push_back(d.FieldByName("CHAVELCTOCTB").AsInt64()); });
        EXPECT_EQ(daPagina, chaves);
    }
    if (!rastro.Ativo()) return;
    const auto pagina = std::find_if(rastro.sql.begin(), rastro.sql.end(), [](const std::string& s) {
        return s.find("vorn_pagina") != std::string::npos;
    });
    ASSERT_NE(pagina, rastro.sql.end()) << rastro.Resumo();
    // The driver's text numbers its parameters; the layer binds named ones in the order of the text.
    const auto texto = std::regex_replace(*pagina, std::regex(R"(\?(\d+))"), ":p$1");
    const auto plano = fw::ExecutarSQL(con, "EXPLAIN QUERY PLAN " + texto,
                                       {Variant(1), Variant(Data(2024, 3, 1)), Variant(Data(2024, 3, 31)),
                                        Variant(std::int64_t{10}), Variant(std::int64_t{0})});
    std::string passos;
    for (std::size_t i = 0; i < plano->RecordCount(); ++i)
        passos += plano->Valor(i, 3).AsString() + "\n";
    EXPECT_EQ(passos.find("TEMP B-TREE"), std::string::npos) << passos;
}

// The account indexes carry the date, so that one account's period is one range: a database made with the
// former account indexes gets them replaced by the upgrade (and loses the date index, which the date and
// transaction index serves), and an account's period is read through them.
TEST_F(DMLctoCtbTest, IndicesDeContaComADataNaAtualizacao) {
    const bool pg = banco.EhPostgres();
    const auto indices = [&] {
        std::map<std::string, std::string> mapa;
        const auto rs = fw::ExecutarSQL(
            con, pg ? "SELECT upper(indexname), upper(indexdef) FROM pg_indexes WHERE schemaname = "
                      "current_schema() AND tablename = 'lctoctb' AND indexname LIKE 'ix_lctoctb_%'"
                    : "SELECT upper(name), upper(sql) FROM sqlite_master WHERE type = 'index' AND tbl_name = "
                      "'LCTOCTB' AND name LIKE 'IX_LCTOCTB_%'");
        for (std::size_t i = 0; i < rs->RecordCount(); ++i)
            mapa.emplace(rs->Valor(i, 0).AsString(), rs->Valor(i, 1).AsString());
        return mapa;
    };
    con.ExecuteDirect("DROP INDEX IX_LCTOCTB_DEB_DATA");
    con.ExecuteDirect("DROP INDEX IX_LCTOCTB_CRED_DATA");
    con.ExecuteDirect("CREATE INDEX IX_LCTOCTB_DEB ON LCTOCTB (CODIGOEMPRESA, CONTACTBDEB)");
    con.ExecuteDirect("CREATE INDEX IX_LCTOCTB_CRED ON LCTOCTB (CODIGOEMPRESA, CONTACTBCRED)");
    con.ExecuteDirect("CREATE INDEX IX_LCTOCTB_DATA ON LCTOCTB (CODIGOEMPRESA, DATALCTOCTB)");
    ASSERT_TRUE(indices().count("IX_LCTOCTB_DEB"));

    fw::GarantirEsquema(con);
    const auto depois = indices();
    EXPECT_FALSE(depois.count("IX_LCTOCTB_DEB"));
    EXPECT_FALSE(depois.count("IX_LCTOCTB_CRED"));
    EXPECT_FALSE(depois.count("IX_LCTOCTB_DATA"));
    EXPECT_TRUE(depois.count("IX_LCTOCTB_TRANS"));
    ASSERT_TRUE(depois.count("IX_LCTOCTB_DEB_DATA"));
    ASSERT_TRUE(depois.count("IX_LCTOCTB_CRED_DATA"));
    EXPECT_NE(depois.at("IX_LCTOCTB_DEB_DATA").find("(CODIGOEMPRESA, CONTACTBDEB, DATALCTOCTB)"),
              std::string::npos)
        << depois.at("IX_LCTOCTB_DEB_DATA");
    EXPECT_NE(depois.at("IX_LCTOCTB_CRED_DATA").find("(CODIGOEMPRESA, CONTACTBCRED, DATALCTOCTB)"),
              std::string::npos)
        << depois.at("IX_LCTOCTB_CRED_DATA");
    if (pg) return;
    const auto plano =
        fw::ExecutarSQL(con,
                        "EXPLAIN QUERY PLAN SELECT CHAVELCTOCTB FROM LCTOCTB WHERE CODIGOEMPRESA = "
                        ":e AND CONTACTBCRED = :c AND DATALCTOCTB BETWEEN :a AND :b",
                        {Variant(1), Variant(11), Variant(Data(2024, 3, 1)), Variant(Data(2024, 3, 31))});
    std::string passos;
    for (std::size_t i = 0; i < plano->RecordCount(); ++i)
        passos += plano->Valor(i, 3).AsString() + "\n";
    EXPECT_NE(passos.find("IX_LCTOCTB_CRED_DATA (CODIGOEMPRESA=? AND CONTACTBCRED=? AND DATALCTOCTB>? AND "
                          "DATALCTOCTB<?)"),
              std::string::npos)
        << passos;
}

} // namespace
} // namespace vorn
