// The ERP relation registers (histories and accounts) and the change of an ERP history code, over a real
// database. SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "core/integrations/tests/BaseIntegracaoERPTeste.h"
#include "framework/net/TnKafAPI.h"

namespace vorn {
namespace {

using fw::Variant;

class RelacoesERPTest : public teste::BaseIntegracaoERPTeste {};

// The saved fields name neither company nor establishment, so the stored row shows that both were
// filled in from the session's selection.
TEST_F(RelacoesERPTest, HistoricoNovoTomaEmpresaEEstabDaSelecao) {
    // Set before the module is opened, and different from establishment 1, so that a row stored
    // under 2 can only have taken it from here.
    sessao.Selecao().SetParam("CodigoEstab", 2);
    fw::PtrDM dono;
    auto& dm = Abrir(dono, "TVornDMRELACHISTORICOCTB");
    EXPECT_EQ(Gravar(dm, {{"CODIGOHISTORICOERP", Variant(10)}, {"CODIGOHISTORICOMORVANE", Variant(1)}}),
              teste::kAceitoERP);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM RELACHISTORICOCTB WHERE CODIGOEMPRESA = 1 AND CODIGOESTAB = 2 AND "
                     "CODIGOHISTORICOERP = 10 AND CODIGOHISTORICOMORVANE = 1"),
              1);
    // The system's history must exist.
    EXPECT_NE(Gravar(dm, {{"CODIGOHISTORICOERP", Variant(11)}, {"CODIGOHISTORICOMORVANE", Variant(9)}}),
              teste::kAceitoERP);
    EXPECT_NE(dm.Acoes().FindAction("nActAlterarHistERP"), nullptr);
}

// The cases share one module and one table, so their order matters: the third stores the pair of
// establishment 1 and ERP account 1234 that the fourth collides with.
TEST_F(RelacoesERPTest, ContaERPAnaliticaUnicaPorEstabelecimento) {
    fw::PtrDM dono;
    auto& dm = Abrir(dono, "TVornDMPLANOESPECPLANOERP");
    const std::string sintetica =
        "Não é possível fazer o relacionamento com contas sintéticas. Favor verifique.";
    const std::string repetida =
        "Já existe registro cadastrado com essa Empresa, Filial e Conta Contábil ERP.";
    // Only the parts that decide acceptance vary: the establishment, the ERP account and the
    // system's account. The rest is constant and valid.
    const auto conta = [](int estab, int erp, int contaCtb) {
        return Campos{{"CODIGOESTAB", Variant(estab)},         {"TIPOCONTA", Variant(2)},
                      {"CLASSIFCONTA", Variant("3.1.1")},      {"CONTACTBERP", Variant(erp)},
                      {"DESCRCTBERP", Variant("Aluguel ERP")}, {"CONTACTB", Variant(contaCtb)}};
    };
    // Account 999, absent from the chart, is refused with the same text as the synthetic account
    // 3. The repeated ERP account is refused although it points to 301 instead of 300, so the
    // target account is not part of the key.
    const struct {
        const char* nome;
        Campos campos;
        std::string esperado;
    } casos[] = {
        {"conta sintética", conta(1, 1234, 3), sintetica},
        {"conta fora do plano", conta(1, 1234, 999), sintetica},
        {"conta analítica", conta(1, 1234, 300), teste::kAceitoERP},
        {"mesma conta ERP, mesmo estabelecimento", conta(1, 1234, 301), repetida},
        {"mesma conta ERP noutro estabelecimento", conta(2, 1234, 301), teste::kAceitoERP},
        {"outra conta ERP", conta(1, 5678, 301), teste::kAceitoERP},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        EXPECT_EQ(Gravar(dm, caso.campos), caso.esperado);
    }
    // The three accepted rows are 1234 and 5678 in establishment 1 and 1234 in establishment 2;
    // the refused ones left nothing behind.
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM PLANOESPECPLANOERP"), 3);

    // The refused account is cleared.
    dm.CDS().Append();
    // The check runs as soon as the field is assigned, before any save, and the refused value does
    // not stay in the field.
    EXPECT_THROW(fw::GravarAutomatico(dm.CDS().FieldByName("CONTACTB"), Variant(3)), fw::ENError);
    EXPECT_TRUE(dm.CDS().FieldByName("CONTACTB").IsNull());
    // Drops the pending row, so that the search and the edits below start from stored rows only.
    dm.CDS().Cancel();

    // Editing a row onto another row's ERP account is refused too (the key is not changed in place).
    ASSERT_TRUE(dm.CDS().Locate("CODIGOESTAB;CONTACTBERP", {Variant(1), Variant(5678)}));
    EXPECT_NE(Gravar(dm, {{"CONTACTBERP", Variant(1234)}}, true), teste::kAceitoERP);
    // The refused edit leaves the same row current: this one changes its description and its
    // account from 301 to 300, and the counts below confirm that both keys are still there once.
    EXPECT_EQ(Gravar(dm, {{"DESCRCTBERP", Variant("Nova descrição")}, {"CONTACTB", Variant(300)}}, true),
              teste::kAceitoERP);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM PLANOESPECPLANOERP WHERE CODIGOESTAB = 1 AND CONTACTBERP = 1234"),
              1);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM PLANOESPECPLANOERP WHERE CONTACTBERP = 5678 AND CONTACTB = 300"),
              1);
}

// The same duplicate is saved before, during and after a Kaf import. Only during it does the error
// carry the row's fields, so the extra text depends on the scope and ends with it.
TEST_F(RelacoesERPTest, ErroDuranteImportacaoKafNomeiaContaERP) {
    Exec("INSERT INTO PLANOESPECPLANOERP (CODIGOEMPRESA, CODIGOESTAB, TIPOCONTA, CONTACTBERP, DESCRCTBERP, "
         "CONTACTB) VALUES (1, 1, 2, 1234, 'X', 300)");
    fw::PtrDM dono;
    auto& dm = Abrir(dono, "TVornDMPLANOESPECPLANOERP");
    // Collides with the stored row by company, establishment and ERP account, though its system
    // account is 301 and not 300.
    const Campos repetida{{"CODIGOESTAB", Variant(1)},
                          {"TIPOCONTA", Variant(2)},
                          {"CONTACTBERP", Variant(1234)},
                          {"DESCRCTBERP", Variant("X")},
                          {"CONTACTB", Variant(301)}};
    const std::string texto = "Já existe registro cadastrado com essa Empresa, Filial e Conta Contábil ERP.";
    EXPECT_EQ(Gravar(dm, repetida), texto);
    {
        const fw::EscopoImportacaoKaf importando(sessao);
        // After the message come names and values in turn, separated by semicolons, with a bar in
        // front. The refused row is thus identified by its type, ERP account and description.
        EXPECT_EQ(Gravar(dm, repetida), texto + "|TIPOCONTA;2;CONTACTBERP;1234;DESCRCTBERP;X");
    }
    EXPECT_EQ(Gravar(dm, repetida), texto);
}

class AlterarCodigoErpTest : public teste::BaseIntegracaoERPTeste {
protected:
    AlterarCodigoErpTest() {
        // Code 10 exists in both establishments, so a change in one can be seen not to touch the
        // other. Code 30 in establishment 1 is there to be collided with.
        Exec("INSERT INTO RELACHISTORICOCTB (CODIGOEMPRESA, CODIGOESTAB, CODIGOHISTORICOERP, "
             "CODIGOHISTORICOMORVANE) VALUES (1, 1, 10, 1), (1, 2, 10, 2), (1, 1, 30, 2)");
    }
    // Runs the change; the error text, or the messages joined by " / ".
    std::string Alterar(const std::string& estab, const std::string& base, const std::string& novo) {
        auto dm = fw::CriarDMNovo("TVornDPAlterarCodigoErpCloud");
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
        std::string r;
        try {
            p.AplicarTextos({{"pCodigoEmpresa", "1"},
                             {"pCodigoEstab", estab},
                             {"pCodigoHistoricoERPBase", base},
                             {"pCodigoHistoricoERPBaseVisible", base},
                             {"pCodigoHistoricoERPNovo", novo}});
            p.Executar();
        } catch (const std::exception& e) {
            // The messages are still appended after an exception, so one result shows both the
            // error and what the process reported about it.
            r = std::string("erro: ") + e.what() + " / ";
        }
        for (const auto& m : Mensagens(p))
            r += m + " / ";
        return r;
    }
    // Lists establishment and code in a fixed order; the rows of the constructor read "1:10 1:30
    // 2:10 ", with a trailing space.
    std::string Codigos() {
        std::string r;
        const auto rs = con.ExecuteQuery(
            "SELECT CODIGOESTAB, CODIGOHISTORICOERP FROM RELACHISTORICOCTB ORDER BY CODIGOESTAB, "
            "CODIGOHISTORICOERP");
        for (std::size_t i = 0; i < rs->RecordCount(); ++i)
            r += rs->Valor(i, 0).AsString() + ":" + rs->Valor(i, 1).AsString() + " ";
        return r;
    }
};

// The cases run in sequence on the same rows: the first turns 10 into 20 and the others start from
// 20. Invalid input, empty text included, gives only its error, while a missing or already used
// code also reports that the change was not made.
TEST_F(AlterarCodigoErpTest, SoALinhaDoEstabelecimento) {
    const std::string ok = "Alteração realizada com sucesso / ";
    const std::string naoFeita = "Alteração não foi realizada / ";
    const struct {
        const char* nome;
        const char* estab;
        const char* base;
        const char* novo;
        std::string esperado;
        std::string codigos;
    } casos[] = {
        {"10 para 20 no estab 1", "1", "10", "20", ok, "1:20 1:30 2:10 "},
        {"o mesmo código", "1", "20", "20", ok, "1:20 1:30 2:10 "},
        {"12a", "1", "20", "12a", "erro: Novo Histórico no ERP: \"12a\" não é um número inteiro / ",
         "1:20 1:30 2:10 "},
        {"0", "1", "20", "0", "erro: Código Histórico Informado inválido. / ", "1:20 1:30 2:10 "},
        {"vazio", "1", "20", "", "erro: Código Histórico Informado inválido. / ", "1:20 1:30 2:10 "},
        {"nenhuma linha com o código", "1", "77", "78",
         "erro: Histórico do ERP 77 não encontrado para a empresa 1 e o estabelecimento 1. / " + naoFeita,
         "1:20 1:30 2:10 "},
        {"código já usado no estabelecimento", "1", "20", "30",
         "erro: O histórico do ERP 30 já está relacionado neste estabelecimento. / " + naoFeita,
         "1:20 1:30 2:10 "},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        EXPECT_EQ(Alterar(caso.estab, caso.base, caso.novo), caso.esperado);
        // Checked after every case, so a refusal that altered a row, or a change that reached
        // establishment 2, is caught at the case that caused it.
        EXPECT_EQ(Codigos(), caso.codigos);
    }
}

} // namespace
} // namespace vorn
