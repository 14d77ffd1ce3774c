// "Cadastro Empresas" of the card platform against a fake platform, on SQLite and, with VORN_TEST_DB,
// PostgreSQL: what a send checks before writing, two establishments of one company each under its node,
// and a cancellation that changes the rows only once the webhook took it.

#include "framework/data/TnClientDataSet.h"
#include "framework/db/Conexao.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "reconciliation/open_finance_cards/VornDPCredenciamentoEmpEquals_U.h"
#include "reconciliation/open_finance_cards/tests/EqualsTeste.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace vorn {
namespace {

void PrepararCredenciamentoEquals(fw::Conexao& con) {
    con.ExecuteDirect("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Alfa')");
    con.ExecuteDirect(
        "INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, NOMEFANTASIA, APELIDOESTAB, "
        "INSCRFEDERAL, CODIGOATIVFEDERAL, CEPENDERESTAB) VALUES "
        "(1, 1, 'Alfa Comércio Ltda', 'Mercado Alfa', 'AM', '11.111.111/0001-11', '4711-3/02', "
        "'01310-100'), (1, 2, 'Alfa Filial Ltda', '', 'AF', '11.111.111/0002-00', '4711-3/02', '')");
    con.ExecuteDirect("INSERT INTO OPERADORAEQUALS (CODIGOOPERADORA, NOMEOPERADORA) VALUES (5, 'Cielo')");
}

const fw::teste::PreparoBanco kPreparoCredenciamentoEquals{"equals-credenciamento",
                                                           &PrepararCredenciamentoEquals};

class EqualsCredenciamentoProcessoTest : public ::testing::Test, public teste::AmbienteEquals {
protected:
    EqualsCredenciamentoProcessoTest() {
        Config("EmailVendedor=vendas@fabricante.test\nNomeVendedor=Bruna\nEmailSuporte=suporte@plataforma."
               "test\n");
        Token();
        sessao.GetUsuario().administrador = true;
        sessao.Selecao().SetParam("CodigoEmpresa", 1);
        dono = fw::CriarDMNovo("TVornDPCredenciamentoEmpEquals");
        processo().Executar();
    }
    TVornDPCredenciamentoEmpEquals& processo() {
        return dynamic_cast<TVornDPCredenciamentoEmpEquals&>(*dono);
    }
    void Marcar(int estab, const char* contador, const char* email = "contador@escritorio.test") {
        auto& g = processo().Grade();
        for (g.First(); !g.Eof(); g.Next())
            if (g.FieldByName("CodigoEstab").AsInteger() == estab) {
                g.Edit();
                g.FieldByName("Gravar").SetValue(fw::Variant(1));
                g.FieldByName("NomeCont").SetValue(fw::Variant(contador));
                g.FieldByName("email").SetValue(fw::Variant(email));
                g.FieldByName("emailestab").SetValue(fw::Variant("loja@alfa.test"));
                g.Post();
            }
    }
    std::string Enviar() {
        try {
            processo().nActEnviarExecute();
        } catch (const std::exception& e) {
            return e.what();
        }
        return "enviado";
    }
    std::vector<std::string> Linhas(std::string_view sql) {
        const auto rs = con.ExecuteQuery(sql);
        std::vector<std::string> v;
        for (std::size_t i = 0; i < rs->RecordCount(); ++i) {
            std::string l;
            for (std::size_t c = 0; c < rs->QtdColunas(); ++c)
                l += (c ? "|" : "") +
                     (rs->Valor(i, c).IsNull() ? std::string("-") : rs->Valor(i, c).AsString());
            v.push_back(l);
        }
        std::sort(v.begin(), v.end());
        return v;
    }

    fw::teste::BancoTeste banco{fw::teste::comEsquema, kPreparoCredenciamentoEquals};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    fw::PtrDM dono;
};

TEST_F(EqualsCredenciamentoProcessoTest, ASendChecksEveryMarkedRowBeforeWriting) {
    EXPECT_EQ(processo().Grade().RecordCount(), 2);
    EXPECT_EQ(Enviar(), "Nenhum registro selecionado!");
    Marcar(1, "Ana");
    Marcar(2, "  ");
    EXPECT_EQ(Enviar(), "Preencher campo: Contador Responsável!");
    Marcar(2, "Ana", "sem-arroba");
    EXPECT_EQ(Enviar(), "E-mail inválido: sem-arroba");
    EXPECT_TRUE(servidor.Requisicoes().empty());
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM CREDENCIAMENTOEMPEQUALS"), (std::vector<std::string>{"0"}));
}

TEST_F(EqualsCredenciamentoProcessoTest, TwoEstablishmentsAreRegisteredEachUnderItsNodeThenCancelled) {
    servidor.Rota("GET", "/api/establishment/11111111000111/status",
                  {.corpo = R"({"equalsClientId": null})"});
    servidor.Rota("GET", "/api/establishment/11111111000200/status", {.corpo = R"({"equalsClientId": 0})"});
    int pedido = 0;
    servidor.RotaDinamica("POST", "/api/sales-order", [&](const fw::teste::RequisicaoRecebida&) {
        return fw::teste::RespostaFalsa{
            .status = 201, .corpo = R"({"credenciamentoId": )" + std::to_string(500 + ++pedido) + "}"};
    });
    servidor.Rota("POST", std::string("/webhook/") + teste::kWebhookRegistroEquals,
                  {.corpo = R"({"success": true})"});
    Marcar(1, "Ana");
    Marcar(2, "Ana");
    EXPECT_EQ(Enviar(), "enviado");
    const auto texto = processo().ControleMensagem().ParaTexto();
    EXPECT_NE(texto.find("Realizando o Credenciamento empresa: 1 - 11.111.111/0001-11"), std::string::npos)
        << texto;
    EXPECT_NE(texto.find("Realizando o Credenciamento empresa: 1 - 11.111.111/0002-00"), std::string::npos);
    EXPECT_EQ(
        Linhas("SELECT CODIGOESTAB, CODIGOSTATUS, CODIGOEQUALS, NOMECONTADOR FROM CREDENCIAMENTOEMPEQUALS"),
        (std::vector<std::string>{"1|1|501|Ana", "2|1|502|Ana"}));
    EXPECT_EQ(Requisicoes(std::string("/webhook/") + teste::kWebhookRegistroEquals), 2);

    // Cancelling: the webhook refuses first, then takes it.
    con.ExecuteDirect(
        "INSERT INTO ADQUIRENTESEMPEQUALS (CODIGOEMPRESA, CODIGOESTAB, CODIGOEQUALS, CODIGOOPERADORA, "
        "CODIGOSTATUS) VALUES (1, 1, 501, 5, 1), (1, 2, 502, 5, 1)");
    auto& g = processo().Grade();
    const auto irPara = [&](int estab) {
        for (g.First(); !g.Eof(); g.Next())
            if (g.FieldByName("CodigoEstab").AsInteger() == estab) return;
    };
    const std::string cancelamento = std::string("/webhook/") + teste::kWebhookCancelamentoEquals;
    servidor.Rota("POST", cancelamento, {.status = 500, .corpo = "falha"});
    irPara(1);
    EXPECT_EQ(g.FieldByName("Status").AsString(), "CADASTRADO");
    processo().nActCancelarExecute();
    EXPECT_NE(processo().ControleMensagem().ParaTexto().find("O cancelamento não foi confirmado"),
              std::string::npos);
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM ADQUIRENTESEMPEQUALS"), (std::vector<std::string>{"2"}));
    servidor.Rota("POST", cancelamento, {.corpo = R"({"success": true})"});
    processo().nActCancelarExecute();
    EXPECT_NE(processo().ControleMensagem().ParaTexto().find("suporte@plataforma.test."), std::string::npos);
    EXPECT_EQ(Linhas("SELECT CODIGOESTAB, CODIGOSTATUS, CODIGOEQUALS FROM CREDENCIAMENTOEMPEQUALS"),
              (std::vector<std::string>{"1|2|0", "2|1|502"}));
    EXPECT_EQ(Linhas("SELECT CODIGOESTAB FROM ADQUIRENTESEMPEQUALS"), (std::vector<std::string>{"2"}));
    irPara(1);
    EXPECT_THROW(processo().nActCancelarExecute(), fw::ENError);
    EXPECT_FALSE(TemSegredo(Arquivos() + processo().ControleMensagem().ParaTexto()));
}

TEST_F(EqualsCredenciamentoProcessoTest, ReplicatingTheContactCopiesItToEveryRowAndStays) {
    auto& g = processo().Grade();
    g.Last();
    g.Edit();
    g.FieldByName("NomeCont").SetValue(fw::Variant("Bia"));
    g.FieldByName("email").SetValue(fw::Variant("bia@escritorio.test"));
    g.Post();
    processo().nActReplicarContatoExecute();
    EXPECT_EQ(g.FieldByName("CodigoEstab").AsInteger(), 2);
    for (g.First(); !g.Eof(); g.Next())
        EXPECT_EQ(g.FieldByName("NomeCont").AsString() + g.FieldByName("email").AsString(),
                  "Biabia@escritorio.test");
}

} // namespace
} // namespace vorn
