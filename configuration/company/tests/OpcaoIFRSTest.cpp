// The IFRS option and its adoption models over a real database: the first fiscal-year period opened at the
// option date, the chain of models and its refusals, and the caches every session reads.

#include "configuration/company/MensagensOpcoesEmpresa.h"
#include "configuration/company/VornDMOpcaoIFRSModelo_U.h"
#include "configuration/company/VornDMOpcaoIFRS_U.h"
#include "framework/accounting/TnUtilOpcaoIFRS.h"
#include "framework/db/Esquema.h"
#include "framework/dm/DemoModulos.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnActionList.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/ErroCampo.h"

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <optional>

namespace vorn {
namespace {

using fw::Data;
using fw::Variant;

using fw::teste::EsperarErroCampo;

void EsperarErro(const std::function<void()>& fn, std::string_view mensagem) {
    try {
        fn();
        ADD_FAILURE() << "sem erro; esperado: " << mensagem;
    } catch (const fw::ENError& e) {
        EXPECT_EQ(std::string(e.what()), std::string(mensagem));
    }
}

class OpcaoIFRSTest : public ::testing::Test {
protected:
    static constexpr int kEmpresaOpcaoIFRS = 3;

    void SetUp() override {
        auto d = std::make_unique<fw::DialogosRoteirizados>();
        dialogos = d.get();
        sessao.SetDialogos(std::move(d));
        sessao.GetUsuario().codigo = 7;
        sessao.Selecao().SetParam("CodigoEmpresa", Variant(kEmpresaOpcaoIFRS));
    }

    template <class T> T& Tela(const char* classe) {
        auto& dm = dynamic_cast<T&>(fw::CriarDM(classe));
        dm.Abrir();
        return dm;
    }

    bool Optante(fw::Sessao& s) {
        auto& opcao = fw::ControleOpcaoIFRS(s);
        opcao.SetCodigoEmpresa(kEmpresaOpcaoIFRS);
        return opcao.GetEhOptanteIFRS();
    }

    int Contar(const std::string& sql) { return con.ExecuteQuery(sql)->Valor(0, 0).AsInt(); }

    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    fw::DialogosRoteirizados* dialogos = nullptr;
};

// Saving the option opens the fiscal year at the option date and every session sees the option at once;
// deleting it is refused while adoption entries exist.
TEST_F(OpcaoIFRSTest, OpcaoAbrePrimeiroPeriodoEAvisaAsSessoes) {
    fw::Sessao web{banco.Conectar(), fw::ModoExecucao::Web};
    EXPECT_FALSE(Optante(sessao));
    EXPECT_FALSE(Optante(web));

    auto& dm = Tela<TVornDMOpcaoIFRS>("TVornDMOpcaoIFRS");
    ASSERT_EQ(dm.Detalhes().size(), 2u); // the models and the fiscal-year periods
    auto& ds = dm.CDS();
    ds.Insert();
    EXPECT_EQ(ds.FieldByName("CODIGOEMPRESA").AsInteger(), kEmpresaOpcaoIFRS);
    EXPECT_EQ(ds.FieldByName("QTDMESSICLOOPER").AsInteger(), 99);
    EXPECT_EQ(ds.FieldByName("CTRLAATIVIDADE").AsString(), "0");
    ds.FieldByName("DATAOPCAO").SetValue(Variant(Data(2020, 1, 1)));
    // Activity control starts at the option date or later; switching it off clears the date.
    ds.FieldByName("CTRLAATIVIDADE").SetValue(Variant("1"));
    ds.FieldByName("DATAINIATIVIDADE").SetValue(Variant(Data(2019, 12, 31)));
    EsperarErroCampo([&] { ds.Post(); }, "DATAINIATIVIDADE", msg::DataAtividadeAnteriorOpcao);
    ds.FieldByName("CTRLAATIVIDADE").SetValue(Variant("0"));
    EXPECT_TRUE(ds.FieldByName("DATAINIATIVIDADE").IsNull());
    ds.Post();
    EXPECT_FALSE(dm.Acoes().FindAction("actDataSetInsert")->Enabled());
    dm.Salvar();

    const auto periodo = con.ExecuteQuery("SELECT DATAINICIAL, DATAFINAL, SITUACAO, CODIGOUSUARIO FROM "
                                          "STATUSEXERCSOCIALCTB WHERE CODIGOEMPRESA = 3");
    ASSERT_EQ(periodo->RecordCount(), 1u);
    EXPECT_EQ(periodo->Valor(0, 0).AsData(), Data(2020, 1, 1));
    EXPECT_TRUE(periodo->Valor(0, 1).IsNull());
    EXPECT_EQ(periodo->Valor(0, 2).AsInt(), 1);
    EXPECT_EQ(periodo->Valor(0, 3).AsInt(), 7);
    EXPECT_TRUE(Optante(sessao));
    EXPECT_TRUE(Optante(web));

    // A second option of the company is refused.
    ds.Insert();
    ds.FieldByName("DATAOPCAO").SetValue(Variant(Data(2021, 1, 1)));
    EsperarErro([&] { ds.Post(); }, msg::OpcaoIFRSJaExiste);
    ds.Cancel();

    for (int i = 0; i < 2; ++i)
        dialogos->Responder("TVornDMOpcaoIFRS.ConfirmarExclusao", 0);
    con.ExecuteDirect(
        "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOORIGLCTOCTB) VALUES (3, 1, 'AI')");
    EsperarErro([&] { ds.Delete(); }, msg::OpcaoIFRSComMovimento);
    con.ExecuteDirect("UPDATE LCTOCTB SET CODIGOORIGLCTOCTB = 'CB'");
    ds.Delete();
    dm.Salvar();
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM OPCAOIFRS"), 0);
    EXPECT_TRUE(dm.Acoes().FindAction("actDataSetInsert")->Enabled());
    EXPECT_FALSE(Optante(sessao));
    EXPECT_FALSE(Optante(web));
}

// The variant opened from the configurator has the models only.
TEST_F(OpcaoIFRSTest, DetalheSemPeriodos) {
    auto& dm = Tela<TVornDMOpcaoIFRS>("TVornDMOpcaoIFRSDetalhe");
    ASSERT_EQ(dm.Detalhes().size(), 1u);
    EXPECT_NE(dynamic_cast<TVornDMOpcaoIFRSModelo*>(dm.Detalhes().front()), nullptr);
}

// Models chain from the option date, day after day, and no two share a day.
TEST_F(OpcaoIFRSTest, ModelosEncadeadosDesdeAOpcao) {
    con.ExecuteDirect("INSERT INTO OPCAOIFRS (CODIGOEMPRESA, DATAOPCAO) VALUES (3, '2020-01-01')");
    auto& dm = Tela<TVornDMOpcaoIFRSModelo>("TVornDMOpcaoIFRSModelo");
    auto& ds = dm.CDS();
    struct Caso {
        Data inicio;
        Data fim;
        const char* mensagem; // nullptr: accepted and saved
    };
    const Caso casos[] = {
        {Data(2020, 1, 2), Data(2021, 12, 31), msg::PrimeiroModeloForaDaOpcao},
        {Data(2019, 12, 31), Data(2021, 12, 31), msg::ModeloAntesDaOpcao},
        {Data(2020, 1, 1), Data(2020, 1, 1), msg::ModeloDatasInvertidas},
        {Data(2020, 1, 1), Data(2021, 12, 31), nullptr},
        {Data(2022, 1, 2), Data(2022, 12, 31), msg::ModeloForaDaSequencia}, // a day missing
        {Data(2021, 12, 31), Data(2022, 12, 31), msg::ModeloSobreposto},    // a day shared
        {Data(2022, 1, 1), Data(2022, 12, 31), nullptr},
        // The third follows the second, not the first.
        {Data(2023, 1, 1), Data(2023, 12, 31), nullptr},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.inicio.ToString() + " " + c.fim.ToString());
        ds.Insert();
        EXPECT_EQ(ds.FieldByName("MODELOADOCAO").AsInteger(), 1);
        ds.FieldByName("DATAINICIAL").SetValue(Variant(c.inicio));
        ds.FieldByName("DATAFINAL").SetValue(Variant(c.fim));
        if (c.mensagem) {
            EsperarErroCampo([&] { ds.Post(); }, "DATAINICIAL", c.mensagem);
            ds.Cancel();
        } else {
            ds.Post();
            dm.Salvar();
        }
    }
    EXPECT_EQ(dm.DataOpcao(), Data(2020, 1, 1));
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM OPCAOIFRSMODELO WHERE CODIGOEMPRESA = 3"), 3);
}

// Whether a model is the company's first is read from the database with the screen's unsaved rows, not
// from the rows the grid happens to show.
TEST_F(OpcaoIFRSTest, PrimeiroModeloContadoNoBancoENaoNaGrade) {
    con.ExecuteDirect("INSERT INTO OPCAOIFRS (CODIGOEMPRESA, DATAOPCAO) VALUES (3, '2020-01-01')");
    con.ExecuteDirect(
        "INSERT INTO OPCAOIFRSMODELO (CODIGOEMPRESA, DATAINICIAL, DATAFINAL, MODELOADOCAO) VALUES "
        "(3, '2020-01-01', '2027-12-31', 1)");
    auto& dm = Tela<TVornDMOpcaoIFRSModelo>("TVornDMOpcaoIFRSModelo");
    auto& ds = dm.CDS();
    const auto inserir = [&](Data inicio, Data fim) {
        ds.Insert();
        ds.FieldByName("DATAINICIAL").SetValue(Variant(inicio));
        ds.FieldByName("DATAFINAL").SetValue(Variant(fim));
    };

    // The grid shows none of the saved models: the next one chained to them is no first model.
    dm.FetchRegistros("t_t.DATAINICIAL > :pDepois", {}, {Variant(Data(2030, 1, 1))});
    ASSERT_EQ(ds.RecordCount(), 0);
    inserir(Data(2028, 1, 1), Data(2028, 12, 31));
    ds.Post();
    dm.Salvar();
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM OPCAOIFRSMODELO WHERE DATAINICIAL = '2028-01-01'"), 1);

    // The grid shows models another session has deleted since: the new one is the first and must start
    // at the option.
    dm.FetchRegistros();
    ASSERT_EQ(ds.RecordCount(), 2);
    con.ExecuteDirect("DELETE FROM OPCAOIFRSMODELO");
    inserir(Data(2020, 1, 2), Data(2020, 12, 31));
    EsperarErroCampo([&] { ds.Post(); }, "DATAINICIAL", msg::PrimeiroModeloForaDaOpcao);
    ds.Cancel();
}

// Every period that shares a day with a stored one is refused, whatever its shape; the row being edited is
// not compared with itself.
TEST_F(OpcaoIFRSTest, SobreposicaoDeIntervalos) {
    con.ExecuteDirect("INSERT INTO OPCAOIFRS (CODIGOEMPRESA, DATAOPCAO) VALUES (3, '2020-01-01')");
    // A gap between the models, as an older installation may hold.
    con.ExecuteDirect(
        "INSERT INTO OPCAOIFRSMODELO (CODIGOEMPRESA, DATAINICIAL, DATAFINAL, MODELOADOCAO) VALUES "
        "(3, '2020-01-01', '2020-12-31', 1), (3, '2021-03-01', '2021-06-30', 2)");
    auto& dm = Tela<TVornDMOpcaoIFRSModelo>("TVornDMOpcaoIFRSModelo");
    auto& ds = dm.CDS();
    struct Caso {
        const char* nome;
        Data inicio;
        Data fim;
        bool aceito;
    };
    const Caso novos[] = {
        {"envolve", Data(2021, 1, 1), Data(2021, 12, 31), false},
        {"parcial", Data(2021, 5, 1), Data(2021, 12, 31), false},
        {"encosta", Data(2021, 6, 30), Data(2021, 12, 31), false},
        {"dia seguinte", Data(2021, 7, 1), Data(2021, 12, 31), true},
    };
    for (const auto& c : novos) {
        SCOPED_TRACE(c.nome);
        ds.Insert();
        ds.FieldByName("DATAINICIAL").SetValue(Variant(c.inicio));
        ds.FieldByName("DATAFINAL").SetValue(Variant(c.fim));
        if (c.aceito) {
            ds.Post();
        } else {
            EsperarErroCampo([&] { ds.Post(); }, "DATAINICIAL", msg::ModeloSobreposto);
            ds.Cancel();
        }
    }
    dm.Salvar();

    const Caso finais[] = {
        {"so ela mesma", Data(2020, 1, 1), Data(2020, 12, 30), true},
        {"entra na seguinte", Data(2020, 1, 1), Data(2021, 3, 1), false},
    };
    for (const auto& c : finais) {
        SCOPED_TRACE(c.nome);
        ASSERT_TRUE(ds.Locate("DATAINICIAL", {Variant(c.inicio)}));
        ds.Edit();
        ds.FieldByName("DATAFINAL").SetValue(Variant(c.fim));
        if (c.aceito) {
            ds.Post();
        } else {
            EsperarErroCampo([&] { ds.Post(); }, "DATAINICIAL", msg::ModeloSobreposto);
            ds.Cancel();
        }
    }
    dm.Salvar();
    EXPECT_EQ(con.ExecuteQuery("SELECT DATAFINAL FROM OPCAOIFRSMODELO WHERE DATAINICIAL = '2020-01-01'")
                  ->Valor(0, 0)
                  .AsData(),
              Data(2020, 12, 30));
}

// The demonstration company adopts IFRS at the start of the year with a chain of models; a second run keeps
// what is there.
TEST_F(OpcaoIFRSTest, Demonstracao) {
    for (int vez = 0; vez < 2; ++vez)
        for (const auto& demo : fw::DemosRegistradas())
            if (demo.nome == "Opção IFRS das empresas") demo.preencher(con, fw::OpcoesDemo{}, std::cout);
    const int ano = Data::Hoje().Ano();
    auto& opcao = fw::ControleOpcaoIFRS(sessao);
    opcao.SetCodigoEmpresa(kEmpresaOpcaoIFRS);
    EXPECT_EQ(opcao.GetDATAOPCAO(), Data(ano, 1, 1));
    const auto modelos = con.ExecuteQuery(
        "SELECT DATAINICIAL, DATAFINAL FROM OPCAOIFRSMODELO WHERE CODIGOEMPRESA = 3 ORDER BY DATAINICIAL");
    ASSERT_EQ(modelos->RecordCount(), 2u);
    EXPECT_EQ(modelos->Valor(0, 0).AsData(), Data(ano, 1, 1));
    EXPECT_EQ(modelos->Valor(1, 0).AsData(), modelos->Valor(0, 1).AsData().AddDias(1));
}

} // namespace
} // namespace vorn
