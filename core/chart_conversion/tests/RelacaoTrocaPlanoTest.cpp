// The relation screen of the chart swap: the grid, suggestions, sister accounts, the check of unrelated
// accounts, "Filial", relation files and the swap from its panel. SQLite and, with VORN_TEST_DB,
// PostgreSQL.

#include "core/chart_conversion/VornDPTrocaPlano_U.h"
#include "entries/journal/ChaveLctoCtb.h"
#include "framework/base/Arquivos.h"
#include "framework/base/Decimal.h"
#include "framework/base/Zip.h"
#include "framework/data/ArquivosCDS.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/messages/ControleMensagem.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/SaldosCtbTeste.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace vorn {
namespace {

using fw::Variant;
using Textos = std::vector<std::string>;

class RelacaoTrocaPlanoTest : public ::testing::Test {
protected:
    void SetUp() override {
        fw::DefinirPastaDados(banco.Pasta() / "dados");
        Sql("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Alfa Ltda'), (2, 'Beta Ltda')");
        Sql("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, INSCRFEDERAL) VALUES (1, 1, 'Matriz', "
            "'12.345.678/0001-90'), (1, 2, 'Filial', '12.345.678/0002-71'), (2, 3, 'Beta', "
            "'98.765.432/0001-10')");
        Sql("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC) VALUES (1, "
            "'2024-01-01', '2024-12-31'), (2, '2024-01-01', '2024-12-31')");
        Sql("INSERT INTO CFGPLANOPADRAO (CODIGOPADRAO, DESCRPLANO, CONTAFINAL, MASCGRUPO1) VALUES (5, "
            "'Padrão', "
            "99999, '9.9.99.999')");
        for (auto [conta, tipo, classif, descr] :
             std::vector<std::tuple<int, int, const char*, const char*>>{{100, 1, "1", "ATIVO"},
                                                                         {110, 2, "1.1.01", "CAIXA"},
                                                                         {120, 2, "1.1.02", "BANCOS"},
                                                                         {121, 2, "2.1.02", "BANCOS"}})
            Sql("INSERT INTO PLANOPADRAO (CODIGOPADRAO, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) "
                "VALUES (5, "
                ":c, :t, :k, :d)",
                {conta, tipo, classif, descr});
        for (auto [conta, tipo, classif, descr] :
             std::vector<std::tuple<int, int, const char*, const char*>>{{1, 1, "1", "ATIVO"},
                                                                         {11, 2, "1.01", "Caixa"},
                                                                         {12, 2, "1.02", "Bancos"},
                                                                         {13, 2, "1.03", "Banco B"},
                                                                         {15, 2, "1.05", "Sem uso"}})
            Sql("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) "
                "VALUES (1, "
                ":c, :t, :k, :d)",
                {conta, tipo, classif, descr});
        for (auto [chave, deb, cred] : std::vector<std::tuple<int, int, int>>{{1, 11, 12}, {2, 13, 11}})
            Sql("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
                "CONTACTBCRED, TIPOLANCAMENTO, VALORLCTOCTB) VALUES (1, :a, 1, :d, :b, :c, 'LN', 10)",
                {chave, fw::Data{2024, 3, 5}, deb, cred});
        con.AtualizarSequence(NomeSequenciaLctoCtb(1), 1000);
        auto d = std::make_unique<fw::DialogosRoteirizados>();
        dialogos = d.get();
        sessao.SetDialogos(std::move(d));
    }

    void Sql(std::string_view sql, const fw::Valores& valores = {}) { con.ExecuteDirect(sql, valores); }
    Textos NoBanco(std::string_view sql) {
        Textos r;
        const auto rs = con.ExecuteQuery(sql);
        for (const auto& l : rs->Linhas()) {
            std::string s;
            for (const auto& v : l)
                s += (s.empty() ? "" : " ") + (v.IsNull() ? std::string("-") : v.AsString());
            r.push_back(s);
        }
        return r;
    }

    void Carregar(int empresa = 1) {
        p.Param("pCodigoEmpresa").SetValue(std::to_string(empresa));
        p.Param("pCodigoPadrao").SetValue("5");
        p.Executar();
    }

    // Each row as "account new establishment style".
    Textos Grade() {
        Textos r;
        auto& ds = p.cdsPlanoEspec();
        for (ds.First(); !ds.Eof(); ds.Next()) {
            auto t = [&](const char* c) {
                return ds.FieldByName(c).IsNull() ? std::string("-") : ds.FieldByName(c).AsString();
            };
            r.push_back(t("ContaCtb") + " " + t("NovaContaCtb") + " " + t("CodigoEstab") + " " + t("Style"));
        }
        ds.First();
        return r;
    }

    void Ir(std::int64_t conta) {
        auto& ds = p.cdsPlanoEspec();
        for (ds.First(); !ds.Eof(); ds.Next())
            if (ds.FieldByName("ContaCtb").AsInt64() == conta) return;
        FAIL() << conta;
    }

    void Relacionar(std::int64_t conta, std::optional<std::int64_t> nova) {
        Ir(conta);
        auto& ds = p.cdsPlanoEspec();
        ds.Edit();
        ds.FieldByName("NovaContaCtb").SetValue(nova ? Variant(*nova) : Variant());
        ds.Post();
    }

    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    fw::DialogosRoteirizados* dialogos = nullptr;
    fw::PtrDM dono = fw::CriarDMNovo("TVornDPTrocaPlano");
    TVornDPTrocaPlano& p = dynamic_cast<TVornDPTrocaPlano&>(*dono);
};

// Synthetic accounts and accounts with records are listed; the suggestion finds the standard analytic
// account of the same description, the one of the same group first.
TEST_F(RelacaoTrocaPlanoTest, GradeESugestao) {
    Carregar();
    EXPECT_EQ(Grade(), (Textos{"1 - - 1", "11 - - 2", "12 - - 2", "13 - - 2"}));
    p.ExecutarAction("nActSugerirRelacionamento");
    EXPECT_EQ(Grade(), (Textos{"1 - - 1", "11 110 - 0", "12 120 - 0", "13 - - 2"}));
}

// A company whose chart has only analytic accounts without records gives an empty grid.
TEST_F(RelacaoTrocaPlanoTest, GradeVazia) {
    Sql("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) VALUES (2, "
        "21, 2, "
        "'1.01', 'Sem uso')");
    Carregar(2);
    EXPECT_TRUE(p.cdsPlanoEspec().IsEmpty());
}

// "Duplicar Irmãs" copies a new account to the empty sisters; from a row without one it clears them all; only
// analytic rows.
TEST_F(RelacaoTrocaPlanoTest, DuplicarIrmas) {
    Carregar();
    Relacionar(11, 120);
    p.ExecutarAction("nActReplicarParaContasIrmas");
    EXPECT_EQ(Grade(), (Textos{"1 - - 1", "11 120 - 2", "12 120 - 2", "13 120 - 2"}));
    Relacionar(12, std::nullopt);
    p.ExecutarAction("nActReplicarParaContasIrmas");
    EXPECT_EQ(Grade(), (Textos{"1 - - 1", "11 - - 2", "12 - - 2", "13 - - 2"}));
    Ir(1);
    EXPECT_THROW(p.ExecutarAction("nActReplicarParaContasIrmas"), fw::ENError);
}

// Unrelated analytic rows are marked unless their synthetic parent is related.
TEST_F(RelacaoTrocaPlanoTest, VerificarContasSemRelacionamento) {
    Carregar();
    Relacionar(11, 110);
    EXPECT_TRUE(p.nActAuditarRelacionamentoExecute());
    EXPECT_EQ(Grade(), (Textos{"1 - - 1", "11 110 - 0", "12 - - 3", "13 - - 3"}));
    Relacionar(1, 100);
    EXPECT_FALSE(p.nActAuditarRelacionamentoExecute());
}

// "Filial": an establishment of the company; "abc" or empty clears without error; another company's fails.
TEST_F(RelacaoTrocaPlanoTest, Filial) {
    Carregar();
    Ir(11);
    auto& estab = p.cdsPlanoEspec().FieldByName("CodigoEstab");
    p.cdsPlanoEspec().Edit();
    estab.SetText("2");
    EXPECT_EQ(estab.AsInteger(), 2);
    estab.SetText("abc");
    EXPECT_TRUE(estab.IsNull());
    estab.SetText("2");
    estab.SetText("");
    EXPECT_TRUE(estab.IsNull());
    try {
        estab.SetText("3");
        FAIL();
    } catch (const fw::EnField& e) {
        EXPECT_NE(std::string(e.what()).find("Filial inválida!"), std::string::npos);
    }
    EXPECT_TRUE(estab.IsNull());
    p.cdsPlanoEspec().Cancel();
}

// A relation file saved for one company and read on another changes only the rows whose old code exists.
TEST_F(RelacaoTrocaPlanoTest, ArquivoDeOutraEmpresa) {
    Carregar();
    Relacionar(11, 110);
    Relacionar(12, 120);
    const auto arquivo = banco.Pasta() / "rel.xml";
    p.SalvarRelacionamento(arquivo, false);
    Sql("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) VALUES (2, 1, "
        "1, "
        "'1', 'ATIVO'), (2, 12, 2, '1.02', 'Bancos'), (2, 14, 2, '1.04', 'Outro')");
    Sql("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
        "CONTACTBCRED, "
        "TIPOLANCAMENTO, VALORLCTOCTB) VALUES (2, 1, 3, :d, 12, 14, 'LN', 5)",
        {fw::Data{2024, 3, 5}});
    Carregar(2);
    p.CarregarRelacionamento(arquivo);
    EXPECT_EQ(Grade(), (Textos{"1 - - 1", "12 120 - 0", "14 - - 2"}));
}

// The swap from the panel: a row without a new account asks and writes nothing; with every row related the
// chart and the entries are converted, the relation file is kept, and the grid reloads on the new chart.
TEST_F(RelacaoTrocaPlanoTest, TrocaPeloPainel) {
    Carregar();
    p.ExecutarAction("nActSugerirRelacionamento");
    dialogos->Responder("TrocaPlanoSemRelacionamento", 0);
    EXPECT_FALSE(p.ExecutarTrocaPlano());
    EXPECT_TRUE(std::filesystem::exists(p.NomeArquivoRelacionamento()));
    EXPECT_EQ(NoBanco("SELECT COUNT(*) FROM PLANOESPEC WHERE CODIGOEMPRESA = 1"), Textos{"5"});
    Relacionar(13, 120);
    Ir(13);
    p.cdsPlanoEspec().Edit();
    p.cdsPlanoEspec().FieldByName("CodigoEstab").SetText("2");
    p.cdsPlanoEspec().Post();
    Relacionar(1, 100);
    ASSERT_TRUE(p.ExecutarTrocaPlano()) << p.ControleMensagem().ParaTexto();
    EXPECT_EQ(NoBanco("SELECT CODIGOESTAB, CONTACTBDEB, CONTACTBCRED FROM LCTOCTB ORDER BY CHAVELCTOCTB"),
              (Textos{"1 110 120", "2 120 -", "1 - 110"}));
    EXPECT_EQ(NoBanco("SELECT CONTACTB FROM PLANOESPEC WHERE CODIGOEMPRESA = 1 ORDER BY 1"),
              (Textos{"100", "110", "120", "121"}));
    fw::teste::EsperarSaldosCtbIguaisAoRecalculo(con);
    // Reloaded: the file of the company is offered again when the grid loads.
    dialogos->Responder("TrocaPlanoRecuperar", 1);
    Carregar();
    EXPECT_EQ(Grade(), (Textos{"100 - - 1", "110 - - 2", "120 - - 2"}));
}

// The relation a swap failed with is kept for its company and database and offered again only as such; once
// a swap with it succeeds it is offered as any other. Another company is offered nothing.
TEST_F(RelacaoTrocaPlanoTest, RelacaoQueFalhouPorEmpresaEBanco) {
    Sql("INSERT INTO PLESPECCENCUS (CODIGOEMPRESA, CONTACTB) VALUES (1, 12), (1, 13)");
    Carregar();
    for (const auto& [conta, nova] :
         std::vector<std::pair<int, int>>{{1, 100}, {11, 110}, {12, 120}, {13, 120}})
        Relacionar(conta, nova);
    EXPECT_FALSE(p.ExecutarTrocaPlano());
    const auto arquivo = p.NomeArquivoRelacionamento();
    EXPECT_EQ(arquivo.filename().string(), "1_5.xml");
    EXPECT_EQ(arquivo.parent_path().filename().string().rfind("Banco_", 0), 0u) << arquivo;
    auto marca = arquivo;
    marca += ".falhou";
    EXPECT_TRUE(std::filesystem::exists(marca));
    EXPECT_EQ(NoBanco("SELECT COUNT(*) FROM PLANOESPEC WHERE CODIGOEMPRESA = 1"), Textos{"5"});
    // Another company of the same database has no relation to offer.
    Carregar(2);
    EXPECT_EQ(p.ControleMensagem().ParaTexto().find("recuperado"), std::string::npos);
    // The failed one is offered as such and its loading told.
    dialogos->Responder("TrocaPlanoRecuperarFalha", 0);
    p.ControleMensagem().Limpar();
    Carregar();
    EXPECT_NE(
        p.ControleMensagem().ParaTexto().find("Relacionamento recuperado de uma troca de plano que falhou"),
        std::string::npos)
        << p.ControleMensagem().ParaTexto();
    Ir(13);
    EXPECT_EQ(p.cdsPlanoEspec().FieldByName("NovaContaCtb").AsInt64(), 120);
    Sql("DELETE FROM PLESPECCENCUS WHERE CONTACTB = 13");
    ASSERT_TRUE(p.ExecutarTrocaPlano()) << p.ControleMensagem().ParaTexto();
    EXPECT_FALSE(std::filesystem::exists(marca));
    dialogos->Responder("TrocaPlanoRecuperar", 1);
    Carregar();
}

// A relation file from the command line: the grid takes it and the swap runs.
TEST_F(RelacaoTrocaPlanoTest, ArquivoNaLinhaDeComando) {
    Carregar();
    Relacionar(1, 100);
    Relacionar(11, 110);
    Relacionar(12, 120);
    Relacionar(13, 120);
    p.SalvarRelacionamento(fw::PegarPastaDados() / "rel.xml", false);
    dialogos->Responder("TrocaPlanoRecuperar", 1);
    p.Param("pArquivoRelacionamento").SetValue("rel.xml");
    Carregar();
    // The synthetic account without records needs no pair.
    EXPECT_EQ(p.UltimaTroca().pares.size(), 3u);
    EXPECT_EQ(NoBanco("SELECT CODIGOPADRAO FROM CFGEMPRESACTB WHERE CODIGOEMPRESA = 1"), Textos{"5"});
}

// A user limited to other companies cannot load nor swap this one.
TEST_F(RelacaoTrocaPlanoTest, EmpresaSemAcesso) {
    sessao.GetUsuario().empresas = std::set<std::int64_t>{2};
    EXPECT_ANY_THROW(Carregar(1));
    EXPECT_TRUE(p.cdsPlanoEspec().IsEmpty());
    EXPECT_EQ(NoBanco("SELECT COUNT(*) FROM PLANOESPEC WHERE CODIGOEMPRESA = 1"), Textos{"5"});
}

// The preview does nothing while no analytic row has a new account; then it writes the full relation file
// (its folder emptied first) for the preview process.
TEST_F(RelacaoTrocaPlanoTest, PreVisualizacao) {
    Carregar();
    EXPECT_FALSE(p.PrepararPreVisualizacao());
    Relacionar(11, 110);
    const auto pasta =
        fw::PegarPastaDados() / "temp" / "TrocaPlano" / "Empresa_12345678000190" / "PreVisualiza";
    std::filesystem::create_directories(pasta);
    { std::ofstream(pasta / "velho.xml") << "x"; }
    const auto arquivo = p.PrepararPreVisualizacao();
    ASSERT_TRUE(arquivo);
    EXPECT_EQ(arquivo->generic_string(),
              "temp/TrocaPlano/Empresa_12345678000190/PreVisualiza/PreVisualiza_5.xml");
    EXPECT_FALSE(std::filesystem::exists(pasta / "velho.xml"));
    fw::TnClientDataSet lido;
    fw::CarregarXML(lido, fw::PegarPastaDados() / *arquivo);
    EXPECT_EQ(lido.RecordCount(), 1);
    EXPECT_EQ(lido.FieldByName("NovaContaCtb").AsInt64(), 110);
    EXPECT_EQ(lido.FieldByName("ClassifConta").AsString(), "1.01");
    EXPECT_EQ(lido.FieldByName("TemRegistro").AsInteger(), 1);
}

// The diagnostic dumps, a setting off by default: off, the swap runs and leaves no dump; on, a run (even one
// that fails in the middle of the conversion) leaves one archive of the steps' rows in the user's folder, the
// books as they were and no loose file behind.
TEST_F(RelacaoTrocaPlanoTest, DiagnosticoLigadoEDesligado) {
    const auto temp = banco.Pasta() / "temp-usuario";
    fw::DefinirDirTempUsuario(temp);
    struct Caso {
        const char* nome;
        bool ligado;
        bool falha;
    };
    const std::vector<Caso> casos{
        {"on, a failure in the conversion", true, true}, {"on", true, false}, {"off", false, false}};
    Carregar();
    for (const auto& [conta, nova] :
         std::vector<std::pair<int, int>>{{1, 100}, {11, 110}, {12, 120}, {13, 120}})
        Relacionar(conta, nova);
    const Textos lancamentos{"1 11 12", "1 13 11"};
    const std::string sqlLancamentos =
        "SELECT CODIGOESTAB, CONTACTBDEB, CONTACTBCRED FROM LCTOCTB ORDER BY CHAVELCTOCTB";
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        std::filesystem::remove_all(temp);
        if (caso.ligado)
            ::setenv("VORN_TROCAPLANO_GRAVARDIAGNOSTICO", "1", 1);
        else
            ::unsetenv("VORN_TROCAPLANO_GRAVARDIAGNOSTICO");
        // Two old accounts meeting under one new code where no handler merges them.
        Sql("DELETE FROM PLANOESPECIDIOMA");
        if (caso.falha)
            Sql("INSERT INTO PLANOESPECIDIOMA (CODIGOEMPRESA, CONTACTB, CODIGOIDIOMA, DESCRCONTA) VALUES (1, "
                "12, "
                "1, 'A'), (1, 13, 1, 'B')");
        if (caso.falha)
            EXPECT_ANY_THROW(p.ExecutarTrocaPlano());
        else
            EXPECT_EQ(p.ExecutarTrocaPlano(), !caso.ligado) << p.ControleMensagem().ParaTexto();
        const auto zip = temp / "TrocaPlanoDiagnostico.zip";
        EXPECT_FALSE(std::filesystem::exists(temp / "TrocaPlanoDiagnostico"));
        if (!caso.ligado) {
            EXPECT_FALSE(p.ArquivoDiagnostico().has_value());
            EXPECT_FALSE(std::filesystem::exists(zip));
            EXPECT_EQ(NoBanco(sqlLancamentos), (Textos{"1 110 120", "1 120 110"}));
            continue;
        }
        ASSERT_EQ(p.ArquivoDiagnostico(), std::optional(zip));
        const auto membros = fw::ListarMembros(zip);
        const std::set<std::string> todos(membros.begin(), membros.end());
        for (const char* nome : {"tp_cdsNovoCodigo.txt", "tp_curPlanoPadrao.txt", "tp_curPlanoEspec.txt",
                                 "tsLctoCtb_CONTACTBDEB.txt", "tpante_LCTOCTB.txt",
                                 "tpantes_LCTOCTB_CONTACTBCRED.txt", "tpdepois_2_LCTOCTB_CONTACTBCRED.txt"})
            EXPECT_TRUE(todos.count(nome)) << nome;
        // Only a run that got to its end has the chart as it would have become.
        EXPECT_EQ(todos.count("tp_curPlanoEspecdepois.txt"), caso.falha ? 0u : 1u);
        EXPECT_NE(p.ControleMensagem().ParaTexto().find("Modo de diagnóstico"), std::string::npos);
        EXPECT_EQ(NoBanco(sqlLancamentos), lancamentos);
        EXPECT_EQ(NoBanco("SELECT COUNT(*) FROM PLANOESPEC WHERE CODIGOEMPRESA = 1"), Textos{"5"});
    }
    ::unsetenv("VORN_TROCAPLANO_GRAVARDIAGNOSTICO");
    fw::DefinirDirTempUsuario({});
}

} // namespace
} // namespace vorn
