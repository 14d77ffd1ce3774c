// The SPED ECD options and their establishments: the defaults a new establishment row takes, the refusals
// of a row and of a centralized option, the book forms, the layout badge, the caches cleared by a save, and
// the upgrade of the tables first created with the readers' key. SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "core/audit_sped/VornDMOpcaoSpedCtbDet_U.h"

#include "framework/accounting/TnUtilSPEDContabil.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/Instancias.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace vorn {
namespace {

using fw::Data;
using fw::Variant;

// Company 1 has establishments 1, 2 and 3 (3 an SCP, 4 closed at the end of 2019) and relates the
// referential chart 7.
class OpcaoSpedCtbTest : public ::testing::Test {
protected:
    void SetUp() override {
        Executar("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Alfa')");
        Executar("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, SOCIEDADECONTAPARTICIPACAO, "
                 "DATAENCERATIV) VALUES (1, 1, 'Matriz', '0', NULL), (1, 2, 'Filial', '0', NULL), "
                 "(1, 3, 'SCP', '1', NULL), (1, 4, 'Fechada', '0', '2019-12-31')");
        Executar("INSERT INTO CFGEMPRESACTBPLREFER (CODIGOEMPRESA, CODIGOPLANOREFER) VALUES (1, 7)");
        sessao.Selecao().SetParam("CodigoEmpresa", Variant(1));
    }

    void Executar(std::string_view sql, const fw::Valores& valores = {}) { con.ExecuteDirect(sql, valores); }

    // A new option of the date and type, posted, and a new establishment row under it (not posted).
    fw::TnClientDataSet& NovoDetalhe(Data opcao, int tipo = 2) {
        dm = fw::CriarDMNovo("TVornDMOpcaoSpedCtb");
        auto& tela = dynamic_cast<fw::TnDMClientDataSet&>(*dm);
        tela.Abrir();
        auto& o = tela.CDS();
        o.Append();
        o.FieldByName("DATAOPCAO").SetValue(Variant(opcao));
        o.FieldByName("TIPOESCRITURACAO").SetValue(Variant(tipo));
        o.Post();
        detalhe = tela.Detalhes().front();
        auto& d = detalhe->CDS();
        d.Append();
        return d;
    }

    // Fills a row that passes every check: establishment 1, 2020, form G with its book.
    static void Valido(fw::TnClientDataSet& d) {
        d.FieldByName("CODIGOESTAB").SetValue(Variant(1));
        d.FieldByName("DATAINIGER").SetValue(Variant(Data(2020, 1, 1)));
        d.FieldByName("DATAFIMGER").SetValue(Variant(Data(2020, 12, 31)));
        d.FieldByName("FORMAESCRITURACAO").SetValue(Variant("G"));
        d.FieldByName("NUMORDESCRITDIAGER").SetValue(Variant(3));
        d.FieldByName("NATURESCRITDIAGER").SetValue(Variant("Diário Geral"));
        d.FieldByName("ENTMANUPLANOREF").SetValue(Variant(1));
        d.FieldByName("CONTADORRESPSPED").SetValue(Variant(0));
    }

    std::string Valor(fw::TnClientDataSet& d, const char* campo) {
        const auto& f = d.FieldByName(campo);
        return f.IsNull() ? "null" : f.AsString();
    }

    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    fw::PtrDM dm;
    fw::TnDMClientDataSet* detalhe = nullptr;
};

// The body from the latest ECF option's taxation form, the chart when the company relates exactly one, the
// accountant of the general configuration and the cost-centre use of the option year's ECF configuration.
TEST_F(OpcaoSpedCtbTest, PadroesDeUmaFilialNova) {
    const auto ecf = [this](const char* valores) {
        return [this, valores] {
            Executar(
                std::string("INSERT INTO OPCAOECF (CODIGOEMPRESA, CODIGOESTAB, DATAECF, FORMATRIBUTLUCRO) "
                            "VALUES ") +
                valores);
        };
    };
    const struct {
        const char* nome;
        std::function<void()> preparar;
        const char* campo;
        const char* esperado;
    } casos[] = {
        {"sem opção ECF: PJ em geral", [] {}, "ENTMANUPLANOREF", "1"},
        {"lucro presumido (5) -> 2", ecf("(1, 0, '2019-01-01', 1), (1, 0, '2020-01-01', 5)"),
         "ENTMANUPLANOREF", "2"},
        {"imune (8) -> 5", ecf("(1, 0, '2020-01-01', 8)"), "ENTMANUPLANOREF", "5"},
        {"isenta (9) -> 5", ecf("(1, 0, '2020-01-01', 9)"), "ENTMANUPLANOREF", "5"},
        {"arbitrado (3): o usuário escolhe", ecf("(1, 0, '2020-01-01', 3)"), "ENTMANUPLANOREF", "null"},
        {"um plano referencial", [] {}, "CODIGOPLANOREFER", "7"},
        {"dois planos referenciais: nenhum",
         [this] {
             Executar("INSERT INTO CFGEMPRESACTBPLREFER (CODIGOEMPRESA, CODIGOPLANOREFER) VALUES (1, 8)");
         },
         "CODIGOPLANOREFER", "null"},
        {"sem configuração geral: contador 0", [] {}, "CONTADORRESPSPED", "0"},
        {"contador da configuração geral",
         [this] { Executar("INSERT INTO CFGEMPRESAGEM (CODIGOEMPRESA, CONTADORRESPCNPJ) VALUES (1, 12)"); },
         "CONTADORRESPSPED", "12"},
        {"sem configuração ECF do ano: não usa centro de custo",
         [this] {
             Executar(
                 "INSERT INTO ECFCONFIGURACAO (CODIGOEMPRESA, DATACONFIGURACAO, UTILIZACENTCUSTO) VALUES "
                 "(1, '2019-06-01', '1')");
         },
         "UTILIZACENTCUSTO", "0"},
        {"configuração ECF do ano",
         [this] {
             Executar(
                 "INSERT INTO ECFCONFIGURACAO (CODIGOEMPRESA, DATACONFIGURACAO, UTILIZACENTCUSTO) VALUES "
                 "(1, '2020-06-01', '1')");
         },
         "UTILIZACENTCUSTO", "1"},
        {"DRE por detalhe", [] {}, "FORMAGERACAODRE", "1"},
        {"sem mudança de plano", [] {}, "HOUVEMUDANCAPLANOCONTA", "0"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        for (const char* tabela :
             {"OPCAOECF", "ECFCONFIGURACAO", "CFGEMPRESAGEM", "OPCAOSPEDCTBDET", "OPCAOSPEDCTB"})
            Executar(std::string("DELETE FROM ") + tabela);
        Executar("DELETE FROM CFGEMPRESACTBPLREFER WHERE CODIGOPLANOREFER <> 7");
        caso.preparar();
        auto& d = NovoDetalhe(Data(2020, 3, 1));
        EXPECT_EQ(Valor(d, caso.campo), caso.esperado);
        d.Cancel();
    }
}

TEST_F(OpcaoSpedCtbTest, RecusasDeUmaFilial) {
    const auto estab = [](int codigo) {
        return [codigo](fw::TnClientDataSet& d) { d.FieldByName("CODIGOESTAB").SetValue(Variant(codigo)); };
    };
    const auto entidade = [](int codigo) {
        return
            [codigo](fw::TnClientDataSet& d) { d.FieldByName("ENTMANUPLANOREF").SetValue(Variant(codigo)); };
    };
    const auto livrosRB = [](int numeroB) {
        return [numeroB](fw::TnClientDataSet& d) {
            d.FieldByName("FORMAESCRITURACAO").SetValue(Variant("R;B"));
            d.FieldByName("UTILIZAREGDUPLIC").SetValue(Variant("1"));
            d.FieldByName("NUMORDESCRITDIARES").SetValue(Variant(4));
            d.FieldByName("NUMORDESCRITBALDIA").SetValue(Variant(numeroB));
            for (const char* campo : {"NATURESCRITDIARES", "NATURESCRITBALDIA"})
                d.FieldByName(campo).SetValue(Variant("Livro"));
        };
    };
    const struct {
        const char* nome;
        Data opcao;
        int tipo;
        std::function<void(fw::TnClientDataSet&)> ajuste;
        const char* campo; // empty: accepted
        const char* inicioMensagem;
    } casos[] = {
        {"válida", Data(2020, 1, 1), 2, [](fw::TnClientDataSet&) {}, "", ""},
        {"centralizada com a filial 2", Data(2020, 1, 1), 1, estab(2), "CODIGOESTAB",
         "Quando Tipo da Escrituração for Centralizada, deve-se configurar somente a Filial 1 - Matriz!"},
        {"centralizada com a SCP", Data(2020, 1, 1), 1, estab(3), "", ""},
        {"filial encerrada antes do período", Data(2020, 1, 1), 2, estab(4), "DATAINIGER",
         "Esta empresa está inativa no período informado!"},
        {"anos diferentes", Data(2020, 1, 1), 2,
         [](fw::TnClientDataSet& d) {
             d.FieldByName("DATAINIGER").SetValue(Variant(Data(2020, 3, 1)));
             d.FieldByName("DATAFIMGER").SetValue(Variant(Data(2021, 2, 28)));
         },
         "DATAFIMGER",
         "O ano informado na data final não pode ser diferente do existente no parâmetro data inicial."},
        {"Receita Federal até 2013", Data(2013, 12, 31), 2, entidade(10), "", ""},
        {"Banco Central a partir de 2014", Data(2014, 1, 1), 2, entidade(20), "ENTMANUPLANOREF",
         "A entidade responsável pela manutenção do plano referencial \"Banco Central do Brasil (COSIF)\" é "
         "permitida somente para competências anteriores a 2014!"},
        {"plano referencial não relacionado", Data(2020, 1, 1), 2,
         [](fw::TnClientDataSet& d) { d.FieldByName("CODIGOPLANOREFER").SetValue(Variant(9)); },
         "CODIGOPLANOREFER", "Favor relacionar plano referencial por Empresa! No modulo contábil"},
        {"G com R", Data(2020, 1, 1), 2,
         [](fw::TnClientDataSet& d) { d.FieldByName("FORMAESCRITURACAO").SetValue(Variant("G;R")); },
         "FORMAESCRITURACAO",
         "Quando selecionado <b>Livro Diário (Completo sem Escrituração Auxiliar)</b> não é permitido"},
        {"S com A", Data(2020, 1, 1), 2,
         [](fw::TnClientDataSet& d) {
             d.FieldByName("FORMAESCRITURACAO").SetValue(Variant("A;S"));
             d.FieldByName("NUMORDESCRITDIAAUX").SetValue(Variant(1));
         },
         "FORMAESCRITURACAO",
         "Quando selecionado <b>Escrituração SCP Mantida pelo Sócio Ostensivo</b> não é permitido"},
        {"R com B", Data(2020, 1, 1), 2, livrosRB(4), "", ""},
        {"R com B sem o número do livro B", Data(2020, 1, 1), 2, livrosRB(0), "NUMORDESCRITBALDIA",
         "O campo 'Número de Ordem do Livro' não pode ser Nulo!."},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        Executar("DELETE FROM OPCAOSPEDCTBDET");
        Executar("DELETE FROM OPCAOSPEDCTB");
        auto& d = NovoDetalhe(caso.opcao, caso.tipo);
        Valido(d);
        caso.ajuste(d);
        try {
            d.Post();
            EXPECT_STREQ(caso.campo, "") << "aceita";
            dynamic_cast<fw::TnDMClientDataSet&>(*dm).Salvar();
            EXPECT_EQ(fw::ExecutarSQL(con, "SELECT COUNT(*) FROM OPCAOSPEDCTBDET")->Valor(0, 0).AsInt(), 1);
        } catch (const fw::EnField& e) {
            EXPECT_EQ(e.Campo(), caso.campo) << e.what();
            EXPECT_EQ(std::string(e.what()).rfind(caso.inicioMensagem, 0), 0u) << e.what();
            d.Cancel();
        }
    }
}

// An existing option turned centralized keeps establishment 1 alone.
TEST_F(OpcaoSpedCtbTest, OpcaoCentralizadaSoComAMatriz) {
    const struct {
        const char* nome;
        std::vector<int> filiais;
        const char* mensagem; // empty: accepted
    } casos[] = {
        {"sem filiais", {}, ""},
        {"só a matriz", {1}, ""},
        {"duas filiais",
         {1, 2},
         "Alteração inválida! Existe mais de uma filial configurada para esta opção."},
        {"uma filial que não é a matriz",
         {2},
         "Alteração inválida! Existem configurações para Filial que não é Matriz."},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        Executar("DELETE FROM OPCAOSPEDCTBDET");
        Executar("DELETE FROM OPCAOSPEDCTB");
        Executar("INSERT INTO OPCAOSPEDCTB (CODIGOEMPRESA, DATAOPCAO, TIPOESCRITURACAO) VALUES (1, "
                 "'2020-01-01', 1)");
        for (const int filial : caso.filiais)
            fw::ExecutarSQLDireto(
                con,
                "INSERT INTO OPCAOSPEDCTBDET (CODIGOEMPRESA, DATAOPCAO, TIPOESCRITURACAO, CODIGOESTAB, "
                "FORMAESCRITURACAO, DATAINIGER, DATAFIMGER, PERIODODEMONSTR, FORMAGERACAODRE, "
                "UTILIZACADPARTICIP, "
                "UTILIZACENTCUSTO, HOUVEMUDANCAPLANOCONTA, HOUVEMUDANCASOCSIMPLES, UTILIZARELPLANOREF, "
                "CONTADORRESPSPED, BLOQUEARLCTO) VALUES (1, '2020-01-01', 1, :pFilial, 'G', '2020-01-01', "
                "'2020-12-31', 1, 1, '0', '0', '0', '0', '0', 0, '1')",
                {Variant(filial)});
        dm = fw::CriarDMNovo("TVornDMOpcaoSpedCtb");
        auto& tela = dynamic_cast<fw::TnDMClientDataSet&>(*dm);
        tela.Abrir();
        auto& o = tela.CDS();
        o.First();
        o.Edit();
        try {
            o.Post();
            EXPECT_STREQ(caso.mensagem, "");
        } catch (const fw::EnField& e) {
            EXPECT_EQ(e.Campo(), "TIPOESCRITURACAO");
            EXPECT_STREQ(e.what(), caso.mensagem);
            o.Cancel();
        }
    }
}

TEST_F(OpcaoSpedCtbTest, FormasDeEscrituracaoHabilitadas) {
    using Formas = std::array<bool, 5>;
    EXPECT_EQ(FormasEscrituracaoHabilitadas(""), (Formas{true, true, true, true, true}));
    EXPECT_EQ(FormasEscrituracaoHabilitadas("G"), (Formas{true, false, false, false, false}));
    EXPECT_EQ(FormasEscrituracaoHabilitadas("R;B"), (Formas{false, false, false, true, false}));
    EXPECT_EQ(FormasEscrituracaoHabilitadas("R"), (Formas{false, true, false, true, false}));
    EXPECT_EQ(FormasEscrituracaoHabilitadas("S"), (Formas{false, false, false, false, true}));
    EXPECT_EQ(FormasEscrituracaoHabilitadas("A"), (Formas{true, true, true, true, true}));
    EXPECT_EQ(EntidadePorFormaTributacao(1), "1");
    EXPECT_EQ(EntidadePorFormaTributacao(7), "");
}

TEST_F(OpcaoSpedCtbTest, VersaoDoLeiautePeloInicioDaGeracao) {
    const struct {
        Data inicio;
        const char* versao;
    } casos[] = {{Data(2012, 6, 1), "Leiaute Versão 1.00"},
                 {Data(2013, 1, 1), "Leiaute Versão 2.00"},
                 {Data(2019, 12, 31), "Leiaute Versão 8.00"},
                 {Data(2020, 1, 1), "Leiaute Versão 9.00"},
                 {Data(2024, 7, 1), "Leiaute Versão 9.00"}};
    auto& d = NovoDetalhe(Data(2020, 1, 1));
    for (const auto& caso : casos) {
        d.FieldByName("DATAINIGER").SetValue(Variant(caso.inicio));
        EXPECT_EQ(detalhe->Regras()->Estado("CODIGOESTAB").informacao, caso.versao) << caso.inicio.ToString();
    }
    // The legal responsible is either the accountant or the partner, from 2015 on.
    d.FieldByName("CONTADORRESPLEGAL").SetValue(Variant("1"));
    EXPECT_TRUE(d.FieldByName("SOCIORESPLEGAL").ReadOnly());
    EXPECT_FALSE(d.FieldByName("CONTADORRESPLEGAL").ReadOnly());
}

// A save tells the SPED option cache, so that the entry module's question reads the new row.
TEST_F(OpcaoSpedCtbTest, SalvarLimpaOCacheDasOpcoes) {
    auto& cache = fw::ControleSPEDContabil(sessao);
    cache.SetCodigoEmpresa(1);
    cache.SetDataFinal(Data(2020, 6, 30));
    EXPECT_FALSE(cache.GetEhOpSPEDCtb());
    auto& d = NovoDetalhe(Data(2020, 1, 1));
    Valido(d);
    d.Post();
    dynamic_cast<fw::TnDMClientDataSet&>(*dm).Salvar();
    EXPECT_TRUE(cache.GetEhOpSPEDCtb());
    EXPECT_EQ(cache.GetDataOpcao(), Data(2020, 1, 1));
}

// The option table as the readers first created it: keyed without the bookkeeping type, a row without it.
// The upgrade keys both tables as their owner does and keeps every option row, the missing type centralized.
TEST(OpcaoSpedCtbMigracaoTest, ChaveDoDonoSemPerderLinhas) {
    fw::teste::BancoTeste banco;
    auto con = banco.Conectar();
    con->ExecuteDirect(
        "CREATE TABLE OPCAOSPEDCTB (CODIGOEMPRESA SMALLINT NOT NULL, DATAOPCAO DATE NOT NULL, "
        "TIPOESCRITURACAO SMALLINT, CONSTRAINT PKOPCAOSPEDCTB PRIMARY KEY (CODIGOEMPRESA, DATAOPCAO))");
    con->ExecuteDirect(
        "CREATE TABLE OPCAOSPEDCTBDET (CODIGOEMPRESA SMALLINT NOT NULL, CODIGOESTAB SMALLINT NOT "
        "NULL, DATAOPCAO DATE NOT NULL, TIPOESCRITURACAO SMALLINT, DATAINIGER DATE, CONSTRAINT "
        "PKOPCAOSPEDCTBDET PRIMARY KEY (CODIGOEMPRESA, CODIGOESTAB, DATAOPCAO))");
    con->ExecuteDirect("INSERT INTO OPCAOSPEDCTB (CODIGOEMPRESA, DATAOPCAO, TIPOESCRITURACAO) VALUES "
                       "(1, '2019-01-01', NULL), (1, '2020-01-01', 2)");
    const auto& registro = fw::RegistroEsquema::Instancia();
    fw::GarantirEsquema(*con, {*registro.Achar("OPCAOSPEDCTB"), *registro.Achar("OPCAOSPEDCTBDET")});
    const auto rs =
        con->ExecuteQuery("SELECT DATAOPCAO, TIPOESCRITURACAO FROM OPCAOSPEDCTB ORDER BY DATAOPCAO");
    ASSERT_EQ(rs->RecordCount(), 2u);
    EXPECT_EQ(rs->Valor(0, 0).AsData(), Data(2019, 1, 1));
    EXPECT_EQ(rs->Valor(0, 1).AsInt(), 1);
    EXPECT_EQ(rs->Valor(1, 1).AsInt(), 2);
    // The owner's keys: the same company and date under another type is a row of its own, in both tables.
    con->ExecuteDirect(
        "INSERT INTO OPCAOSPEDCTB (CODIGOEMPRESA, DATAOPCAO, TIPOESCRITURACAO) VALUES (1, '2020-01-01', 1)");
    EXPECT_THROW(con->ExecuteDirect("INSERT INTO OPCAOSPEDCTB (CODIGOEMPRESA, DATAOPCAO, TIPOESCRITURACAO) "
                                    "VALUES (1, '2020-01-01', 1)"),
                 std::exception);
    for (const int tipo : {1, 2})
        con->ExecuteDirect(
            "INSERT INTO OPCAOSPEDCTBDET (CODIGOEMPRESA, DATAOPCAO, TIPOESCRITURACAO, CODIGOESTAB, "
            "FORMAESCRITURACAO, DATAINIGER, DATAFIMGER, PERIODODEMONSTR, FORMAGERACAODRE, "
            "UTILIZACADPARTICIP, UTILIZACENTCUSTO, HOUVEMUDANCAPLANOCONTA, HOUVEMUDANCASOCSIMPLES, "
            "UTILIZARELPLANOREF, CONTADORRESPSPED, BLOQUEARLCTO) VALUES (1, '2020-01-01', :pTipo, 1, "
            "'G', '2020-01-01', '2020-12-31', 1, 1, '0', '0', '0', '0', '0', 0, '1')",
            {Variant(tipo)});
    // The cache answers from the kept rows as before.
    fw::TnUtilSPEDContabil cache(*con);
    cache.SetCodigoEmpresa(1);
    cache.SetDataFinal(Data(2019, 6, 1));
    EXPECT_TRUE(cache.GetEhOpSPEDCtb());
    EXPECT_EQ(cache.GetDataOpcao(), Data(2019, 1, 1));
}

} // namespace
} // namespace vorn
