// The maintenance and lookup registers of the Open Finance registration tables: their links (company,
// establishment, bank of the service), their value lists and the company a user may see, on SQLite and,
// with VORN_TEST_DB, PostgreSQL.

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Conexao.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace vorn {
namespace {

constexpr const char* kAceitoRegistros = "aceito";

class OpenFinanceRegistrosTest : public ::testing::Test {
protected:
    OpenFinanceRegistrosTest() {
        auto d = std::make_unique<fw::DialogosRoteirizados>();
        dialogos = d.get();
        sessao.SetDialogos(std::move(d));
        sessao.GetUsuario().administrador = true;
        sessao.Selecao().SetParam("CodigoEmpresa", 1);
        con.ExecuteDirect("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Alfa'), (2, 'Beta')");
        con.ExecuteDirect(
            "INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, TIPOINSCR, INSCRFEDERAL) "
            "VALUES (1, 1, 'Matriz', 2, '11111111000111'), (2, 1, 'Matriz', 2, '22222222000122')");
        con.ExecuteDirect(
            "INSERT INTO OPENFINANCEBANCOSPLUGGY (CODIGOBANCO, DESCRICAO) VALUES (201, 'Banco Um'), "
            "(202, 'Banco Dois')");
    }

    fw::TnDMClientDataSet& Abrir(fw::PtrDM& dono, const char* classe) {
        dono = fw::CriarDMNovo(classe);
        auto& dm = dynamic_cast<fw::TnDMClientDataSet&>(*dono);
        dm.Abrir();
        return dm;
    }
    using Campos = std::vector<std::pair<const char*, fw::Variant>>;
    // Posts the fields into a new row and saves: the refused field and its text, or kAceitoRegistros.
    static std::pair<std::string, std::string> Gravar(fw::TnDMClientDataSet& dm, const Campos& campos) {
        auto& cds = dm.CDS();
        try {
            cds.Append();
            for (const auto& [nome, valor] : campos)
                fw::GravarAutomatico(cds.FieldByName(nome), valor);
            cds.Post();
            dm.Salvar();
        } catch (const fw::EnField& e) {
            Desfazer(dm);
            return {e.Campo(), e.what()};
        } catch (const std::exception& e) {
            Desfazer(dm);
            return {"", e.what()};
        }
        return {"", kAceitoRegistros};
    }
    static void Desfazer(fw::TnDMClientDataSet& dm) {
        if (dm.CDS().EmEdicao()) dm.CDS().Cancel();
        dm.CDS().CancelUpdates();
    }
    std::int64_t Contar(std::string_view sql) { return con.ExecuteQuery(sql)->Valor(0, 0).AsInt64(); }

    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    fw::DialogosRoteirizados* dialogos = nullptr;
};

TEST_F(OpenFinanceRegistrosTest, RegisteredEstablishments) {
    fw::PtrDM dono;
    auto& dm = Abrir(dono, "TVornDMOpenFinanceCadastroEmpresa");
    const auto linha = [](int empresa, int estab) {
        return Campos{{"CODIGOEMPRESA", fw::Variant(empresa)},
                      {"CODIGOESTAB", fw::Variant(estab)},
                      {"INSCRFEDERAL", fw::Variant("11111111000111")},
                      {"EMAIL", fw::Variant("financeiro@alfa.com.br")}};
    };
    auto comStatus = [](Campos c, int status) {
        c.emplace_back("STATUSCADASTRO", fw::Variant(status));
        return c;
    };
    struct Caso {
        const char* nome;
        Campos campos;
        std::string campo;
    };
    const std::vector<Caso> casos{
        {"filial inexistente", linha(1, 9), "CODIGOESTAB"},
        {"status de conta consentida", comStatus(linha(1, 1), 4), "STATUSCADASTRO"},
        {"cadastrada", comStatus(linha(1, 1), 2), ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(Gravar(dm, c.campos).first, c.campo) << c.nome;
    EXPECT_NE(Gravar(dm, linha(7, 1)).second, kAceitoRegistros);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM OPENFINANCECADASTROEMPRESA"), 1);

    // A new row starts not registered.
    EXPECT_EQ(Gravar(dm, linha(2, 1)).second, kAceitoRegistros);
    EXPECT_EQ(
        con.ExecuteQuery("SELECT STATUSCADASTRO FROM OPENFINANCECADASTROEMPRESA WHERE CODIGOEMPRESA = 2")
            ->Valor(0, 0)
            .AsInt(),
        0);
}

// A user who may see company 1 only reads and writes company 1's rows, in the register and its lookup.
TEST_F(OpenFinanceRegistrosTest, CompanyAccessInRegisterAndLookup) {
    con.ExecuteDirect(
        "INSERT INTO OPENFINANCECADASTROEMPDET (CODIGOEMPRESA, CODIGOESTAB, SEQ, CONTABANCO, BANCO, "
        "STATUSCADASTRO, INSCRFEDERAL, DATACONSENTIMENTO) VALUES (1, 1, 1, '123-4', 'Banco Um', 2, "
        "'11111111000111', :d), (2, 1, 1, '999-9', 'Banco Dois', 2, '22222222000122', :d)",
        {fw::Variant(fw::Data(2026, 1, 2))});
    sessao.GetUsuario().administrador = false;
    sessao.GetUsuario().empresas = std::set<std::int64_t>{1};
    for (const auto* classe : {"TVornDMOpenFinanceCadastroEmpDet", "TVornDCOpenFinanceCadastroEmpDet"}) {
        fw::PtrDM dono;
        auto& dm = Abrir(dono, classe);
        EXPECT_EQ(dm.CDS().RecordCount(), 1) << classe;
        dm.CDS().First();
        EXPECT_EQ(dm.CDS().FieldByName("CODIGOEMPRESA").AsInteger(), 1) << classe;
    }
    fw::PtrDM dono;
    auto& dm = Abrir(dono, "TVornDMOpenFinanceCadastroEmpDet");
    const auto conta = [](int empresa) {
        return Campos{{"CODIGOEMPRESA", fw::Variant(empresa)},
                      {"CODIGOESTAB", fw::Variant(1)},
                      {"CONTABANCO", fw::Variant("555-0")},
                      {"STATUSCADASTRO", fw::Variant(1)}};
    };
    EXPECT_NE(Gravar(dm, conta(2)).second, kAceitoRegistros);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM OPENFINANCECADASTROEMPDET WHERE CODIGOEMPRESA = 2"), 1);
    // The sequence follows the establishment's last one.
    EXPECT_EQ(Gravar(dm, conta(1)).second, kAceitoRegistros);
    EXPECT_EQ(Contar("SELECT MAX(SEQ) FROM OPENFINANCECADASTROEMPDET WHERE CODIGOEMPRESA = 1"), 2);
    // An establishment's status 0 belongs to the registration, not to an account.
    auto naoCadastrada = conta(1);
    naoCadastrada.back().second = fw::Variant(0);
    EXPECT_EQ(Gravar(dm, naoCadastrada).first, "STATUSCADASTRO");
}

TEST_F(OpenFinanceRegistrosTest, BanksOfAnEstablishmentLookUpTheServiceBankList) {
    fw::PtrDM dono;
    auto& dm = Abrir(dono, "TVornDMOpenFinanceCadastroEmpBco");
    const auto bancoDaFilial = [](int codigo) {
        return Campos{{"CODIGOEMPRESA", fw::Variant(1)},
                      {"CODIGOESTAB", fw::Variant(1)},
                      {"BANCOPLUGGY", fw::Variant(codigo)}};
    };
    auto comEnviado = bancoDaFilial(202);
    comEnviado.emplace_back("ENVIADO", fw::Variant("2"));
    struct Caso {
        const char* nome;
        Campos campos;
        std::string campo;
    };
    const std::vector<Caso> casos{
        {"banco fora da lista do serviço", bancoDaFilial(999), "BANCOPLUGGY"},
        {"enviado fora de sim e não", comEnviado, "ENVIADO"},
        {"banco da lista", bancoDaFilial(201), ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(Gravar(dm, c.campos).first, c.campo) << c.nome;
    const auto rs = con.ExecuteQuery("SELECT SELECIONADO, ENVIADO FROM OPENFINANCECADASTROEMPBCO");
    ASSERT_EQ(rs->RecordCount(), 1u);
    EXPECT_EQ(rs->Valor(0, 0).AsInt(), 0);
    EXPECT_EQ(rs->Valor(0, 1).AsString(), "0");

    // The bank list's lookup offers the service's banks by name.
    fw::PtrDM donoConsulta;
    auto& consulta = Abrir(donoConsulta, "TVornDCOpenFinanceBancosPluggy");
    EXPECT_EQ(consulta.CDS().RecordCount(), 2);
}

// Typed card and investment lines: the defaults of a typed line and a positive amount, the nature saying
// debit or credit.
TEST_F(OpenFinanceRegistrosTest, TypedCardAndInvestmentLines) {
    con.ExecuteDirect("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA, DESCRCONTA, "
                      "NATURSALDO) VALUES (1, 20, '2.01', 2, 'Cartão', 1)");
    struct Caso {
        const char* classe;
        std::vector<std::pair<const char*, std::string>> padroes;
    };
    for (const auto& c :
         {Caso{"TVornDMOpenFinanceConcCartaoLcto",
               {{"ORIGEMDADO", "2"}, {"NATURLCTO", "-1"}, {"CONCILLCTOCTB", "0"}}},
          Caso{"TVornDMOpenFinanceInvestimento",
               {{"ORIGEMDADO", "2"}, {"TIPOINVESTIMENTO", "1"}, {"MOVIMENTOINVESTIMENTO", "0"}}}}) {
        fw::PtrDM dono;
        auto& dm = Abrir(dono, c.classe);
        dm.CDS().Append();
        for (const auto& [campo, valor] : c.padroes)
            EXPECT_EQ(dm.CDS().FieldByName(campo).AsString(), valor) << c.classe << " " << campo;
        Desfazer(dm);
        auto linha = [](const char* valor) {
            return Campos{
                {"CODIGOEMPRESA", fw::Variant(1)}, {"CODIGOESTAB", fw::Variant(1)},
                {"CONTACTB", fw::Variant(20)},     {"DATALCTO", fw::Variant(fw::Data(2026, 3, 5))},
                {"NATURLCTO", fw::Variant(1)},     {"VALORLCTO", fw::Variant(fw::Decimal::Parse(valor))}};
        };
        EXPECT_EQ(Gravar(dm, linha("-5.00")).first, "VALORLCTO") << c.classe;
        EXPECT_EQ(Gravar(dm, linha("5.00")).second, kAceitoRegistros) << c.classe;
    }
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM OPENFINANCECONCCARTAOLCTO WHERE SEQLCTO = 1 AND ORIGEMDADO = 2"),
              1);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM OPENFINANCEINVESTIMENTO WHERE SEQLCTO = 1 AND ORIGEMDADO = 2"), 1);
}

} // namespace
} // namespace vorn
