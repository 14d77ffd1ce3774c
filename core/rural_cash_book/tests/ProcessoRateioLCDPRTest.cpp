// "Rateio de Lançamentos" end to end on a real database: review first (generate twice, save, a saved row
// edited in place, a cleared operation deleting the details of both companies), writing while apportioning
// (type 4 without Q100, a share of 0.00), the origin question and the checks before saving. SQLite and, with
// VORN_TEST_DB, PostgreSQL.

#include "core/rural_cash_book/VornDPLancamentoManualLCDPR_U.h"
#include "core/rural_cash_book/VornDPRateioLancamentoLCDPR_U.h"
#include "core/rural_cash_book/tests/BaseRateioLCDPRTeste.h"
#include "entries/managerial_balances/SaldoCtbMensal.h"
#include "framework/accounting/MensagensConfiguracaoCtb.h"
#include "framework/accounting/TnUtilCtbLimiteUsuario.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/messages/ControleMensagem.h"
#include "tests/support/SaldosCtbTeste.h"

#include <fmt/format.h>

#include <string>

namespace vorn {
namespace {

class ProcessoRateioLCDPRTest : public teste::BaseRateioLCDPRTeste {
protected:
    ProcessoRateioLCDPRTest() {
        // Revenue 1 and "no Q100" 2, both over contract 1 of property 10: Ana (company 1) 50 %, Carla
        // (company 1) 0 %, Bruno (company 2) 50 %.
        Operacao(1, 1);
        Operacao(2, 4);
        Contrato(10, 1);
        Contraparte(10, 1, 1, 1, 1, "50");
        Contraparte(10, 1, 2, 3, 1, "0");
        Contraparte(10, 1, 3, 2, 2, "50");
        Rateio(1, 10, 1, "100");
        Rateio(2, 10, 1, "100");
        RelacPadrao(1, 10, 30);
        RelacPadrao(2, 10, 30);
        RelacConta(1, 10, 1);
        RelacConta(2, 10, 1);
        Exec("INSERT INTO OPCAOSISTEMA (CHAVE, CODIGOORIGLCTOCTB) VALUES ('1', 'CB')");
        Lancamento(90001, "2026-03-10", 10, 30, "100.00");
        Lancamento(90002, "2026-03-12", 10, 30, "200.00");
    }

    TVornDPRateioLancamentoLCDPR& Abrir(bool gravarAoFazer = false) {
        dono_ = fw::CriarDMNovo("TVornDPRateioLancamentoLCDPR");
        auto& p = dynamic_cast<TVornDPRateioLancamentoLCDPR&>(*dono_);
        p.Param("pDataInicial").SetValue("01/03/2026");
        p.Param("pDataFinal").SetValue("31/03/2026");
        p.Param("pCodigoEmpresa").SetValue("1");
        p.Param("pCodigoEstab").SetValue("1");
        p.Param("pCodigoContaCtb").SetValue("30");
        p.Param("pGravarAoFazerRateio").SetValue(gravarAoFazer ? "1" : "0");
        p.Executar();
        return p;
    }
    static void Marcar(TVornDPRateioLancamentoLCDPR& p, std::int64_t chave, fw::Variant operacao,
                       fw::Variant pessoa = {}) {
        auto& l = p.CdsLancamentos();
        ASSERT_TRUE(l.Locate("CHAVELCTOCTB", {fw::Variant(static_cast<long long>(chave))}));
        l.Edit();
        l.FieldByName("CODIGOOPERACAOLCDPR").SetValue(std::move(operacao));
        l.FieldByName("CODIGOPESSOA").SetValue(std::move(pessoa));
        l.Post();
    }
    static int Estado(TVornDPRateioLancamentoLCDPR& p, std::int64_t chave) {
        auto& l = p.CdsLancamentos();
        EXPECT_TRUE(l.Locate("CHAVELCTOCTB", {fw::Variant(static_cast<long long>(chave))}));
        return l.FieldByName("TEMALTERACAO").AsInteger();
    }
    fw::DialogosRoteirizados& Dialogos() {
        return dynamic_cast<fw::DialogosRoteirizados&>(sessao.Dialogos());
    }
    // The company 2 detail of source `chave` moved to an establishment that does not exist: its save fails.
    static void DetalheEmEstabInexistente(fw::TnClientDataSet& r, std::int64_t chave) {
        for (r.First(); !r.Eof(); r.Next())
            if (r.FieldByName("CHAVELCTOCTB").AsInt64() == chave &&
                r.FieldByName("CODIGOEMPRESA").AsInteger() == 2) {
                r.Edit();
                fw::GravarAutomatico(r.FieldByName("CODIGOESTAB"), fw::Variant(9));
                r.Post();
            }
    }
    void ConferirSaldos() {
        GarantirSaldoCtbMensal(con, 1);
        GarantirSaldoCtbMensal(con, 2);
        fw::teste::EsperarSaldosCtbIguaisAoRecalculo(con);
    }

    fw::PtrDM dono_;
};

TEST_F(ProcessoRateioLCDPRTest, RevisarGravarEditarEExcluir) {
    auto& p = Abrir();
    ASSERT_EQ(p.CdsLancamentos().RecordCount(), 2u);
    Marcar(p, 90001, fw::Variant(1), fw::Variant(3));
    EXPECT_EQ(Estado(p, 90001), TVornDPRateioLancamentoLCDPR::kAlterado);
    EXPECT_TRUE(p.pTeveAlteracao());
    // Generated twice: the second replaces the unsaved rows; Carla's 0.00 gets no row but keeps its number.
    p.GerarRateio();
    p.GerarRateio();
    auto& r = p.CdsRateio();
    ASSERT_EQ(r.RecordCount(), 2u);
    std::vector<std::pair<int, std::string>> linhas;
    for (r.First(); !r.Eof(); r.Next())
        linhas.emplace_back(r.FieldByName("SEQ").AsInteger(),
                            r.FieldByName("VALOR").Value().AsDecimal().Rescale(2).ToString());
    EXPECT_EQ(linhas, (std::vector<std::pair<int, std::string>>{{1, "50.00"}, {3, "50.00"}}));

    p.Salvar();
    EXPECT_FALSE(p.ControleMensagem().TemErro()) << p.ControleMensagem().ParaTexto();
    EXPECT_EQ(
        Contar("SELECT COUNT(*) FROM LCTOCTBRELACLCDPR WHERE CODIGOEMPRESA = 1 AND CHAVELCTOCTB = 90001 AND "
               "CODIGOOPERACAOLCDPR = 1 AND CODIGOPESSOA = 3"),
        2);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM LCTOCTB WHERE CODIGOEMPRESA = 2 AND VALORLCTOCTB = 50"), 1);
    // The Q100 person is the entry's participant when it has one.
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM LCTOCTBQ100 WHERE CODIGOPESSOA = 3 AND ORIGEMRECURSO = '000'"), 2);
    // Reloaded: the details (company 1's is on account 30 too) are never listed as sources.
    ASSERT_EQ(p.CdsLancamentos().RecordCount(), 2u);
    EXPECT_EQ(Estado(p, 90001), TVornDPRateioLancamentoLCDPR::kSemAlteracao);
    ASSERT_EQ(r.RecordCount(), 2u);

    // A saved row edited in place: same key, new accounts and origin.
    r.First();
    const auto chaveDet = r.FieldByName("CHAVELCTOCTBDET").AsInt64();
    const auto empresaDet = r.FieldByName("CODIGOEMPRESA").AsInt64();
    r.Edit();
    r.FieldByName("CONTACTBDEB").SetValue(fw::Variant(20));
    r.FieldByName("ORIGEMRECURSO").SetValue(fw::Variant("111"));
    EXPECT_THROW(r.Post(), fw::EnField); // "Conta bancária inválida."
    r.FieldByName("CODIGOCONTABANCARIA").SetValue(fw::Variant(100));
    r.Post();
    EXPECT_EQ(r.FieldByName("TEMALTERACAO").AsInteger(), 1);
    p.Salvar();
    EXPECT_EQ(Contar("SELECT CONTACTBDEB FROM LCTOCTB WHERE CODIGOEMPRESA = :e AND CHAVELCTOCTB = :k",
                     {empresaDet, chaveDet}),
              20);
    EXPECT_EQ(
        Contar("SELECT CODIGOCONTABANCARIA FROM LCTOCTBQ100 WHERE CODIGOEMPRESA = :e AND CHAVELCTOCTB = :k "
               "AND ORIGEMRECURSO = '111'",
               {empresaDet, chaveDet}),
        100);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM LCTOCTB"), 4);

    // The operation cleared: the saved rows turn red and may not be edited; saving deletes the details of
    // both companies after the question.
    Marcar(p, 90001, fw::Variant());
    EXPECT_EQ(Estado(p, 90001), TVornDPRateioLancamentoLCDPR::kExcluir);
    r.First();
    EXPECT_EQ(r.FieldByName("TEMALTERACAO").AsInteger(), 2);
    r.Edit();
    r.FieldByName("CONTACTBCRED").SetValue(fw::Variant(40));
    try {
        r.Post();
        FAIL() << "sem recusa";
    } catch (const fw::EnField& e) {
        EXPECT_EQ(std::string(e.what()), "Registro não pode ser alterado.");
    }
    r.Cancel();
    Dialogos().Responder("RateioLCDPRConfirmarExclusao", 0);
    p.Salvar();
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM LCTOCTB"), 2);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM LCTOCTBQ100"), 0);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM LCTOCTBRELACLCDPR"), 0);
    ConferirSaldos();
}

// Writing while apportioning: type 4 writes entries and relations without Q100; a run with nothing to do
// never says it saved.
TEST_F(ProcessoRateioLCDPRTest, GravarAoRatear) {
    auto& p = Abrir(true);
    Marcar(p, 90001, fw::Variant(2));
    Marcar(p, 90002, fw::Variant(1), fw::Variant(1));
    p.GerarRateio();
    EXPECT_FALSE(p.ControleMensagem().TemErro()) << p.ControleMensagem().ParaTexto();
    EXPECT_EQ(p.CdsRateio().RecordCount(), 0u);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM LCTOCTBRELACLCDPR WHERE CHAVELCTOCTB = 90001"), 2);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM LCTOCTBRELACLCDPR WHERE CHAVELCTOCTB = 90002"), 2);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM LCTOCTBQ100"), 2);
    // Writing while apportioning, the Q100 person is the counterparty.
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM LCTOCTBQ100 WHERE CODIGOPESSOA IN (1, 2)"), 2);
    EXPECT_EQ(
        Contar("SELECT COUNT(*) FROM LCTOCTBRELACLCDPR WHERE CHAVELCTOCTB = 90001 AND CODIGOPESSOA IS NULL"),
        2);
    // Apportioned again with another operation: the old details go first.
    Marcar(p, 90001, fw::Variant(1));
    Dialogos().Responder("RateioLCDPRConfirmarExclusao", 0);
    p.GerarRateio();
    EXPECT_EQ(
        Contar(
            "SELECT COUNT(*) FROM LCTOCTBRELACLCDPR WHERE CHAVELCTOCTB = 90001 AND CODIGOOPERACAOLCDPR = 1"),
        2);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM LCTOCTB"), 6);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM LCTOCTBQ100"), 4);
    p.ControleMensagem().Limpar();
    p.GerarRateio();
    EXPECT_NE(p.ControleMensagem().ParaTexto().find("Nenhum rateio a gravar."), std::string::npos);
    EXPECT_EQ(p.ControleMensagem().ParaTexto().find("Rateio gravado"), std::string::npos);
    ConferirSaldos();
}

// Checks before anything is written: an entry without operation, a date outside the fiscal year, an empty
// origin; and the origin question when the options name none.
TEST_F(ProcessoRateioLCDPRTest, RecusasAntesDeGravar) {
    auto& p = Abrir();
    Marcar(p, 90001, fw::Variant(), fw::Variant(1));
    try {
        p.GerarRateio();
        FAIL() << "sem recusa";
    } catch (const fw::EnField& e) {
        EXPECT_EQ(e.Campo(), "CODIGOOPERACAOLCDPR");
    }
    Marcar(p, 90001, fw::Variant(1), fw::Variant(1));
    p.GerarRateio();
    auto& r = p.CdsRateio();
    r.First();
    r.Edit();
    r.FieldByName("ORIGEMRECURSO").SetValue(fw::Variant());
    r.Post();
    try {
        p.Salvar();
        FAIL() << "sem recusa";
    } catch (const fw::EnField& e) {
        EXPECT_EQ(e.Campo(), "ORIGEMRECURSO");
        EXPECT_EQ(std::string(e.what()), "Origem Recurso inválido.");
    }
    Exec("UPDATE CFGEMPRESACTB SET DATAFINALEXERC = '2026-02-28' WHERE CODIGOEMPRESA = 2");
    r.Edit();
    r.FieldByName("ORIGEMRECURSO").SetValue(fw::Variant("000"));
    r.Post();
    try {
        p.Salvar();
        FAIL() << "sem recusa";
    } catch (const fw::EnField& e) {
        EXPECT_EQ(e.Campo(), "DATALCTOCTB");
    }
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM LCTOCTB"), 2);

    // No origin configured: "Não" cancels, "Sim" stamps "CB" from then on.
    Exec("UPDATE OPCAOSISTEMA SET CODIGOORIGLCTOCTB = NULL");
    Dialogos().Responder(TVornDPRateioLancamentoLCDPR::kIdPerguntaOrigem, 1);
    EXPECT_THROW(p.ValidarOrigemLctoCtb(), fw::ENError);
    Dialogos().Responder(TVornDPRateioLancamentoLCDPR::kIdPerguntaOrigem, 0);
    p.ValidarOrigemLctoCtb();
    EXPECT_EQ(p.PegarOrigemLctoCtb(), "CB");
    const auto perguntas = Dialogos().Feitas().size();
    p.ValidarOrigemLctoCtb();
    EXPECT_EQ(Dialogos().Feitas().size(), perguntas);
}

// A user without the full entry right posts only inside each company's window. Before saving, the window is
// asked once per company, establishment and date of the rows (8 rows, 6 of them distinct), the first row
// outside it refused on the entry date; a user with the right is never asked.
TEST_F(ProcessoRateioLCDPRTest, LimiteDoUsuarioPerguntadoUmaVezPorEmpresaFilialEData) {
    Lancamento(90003, "2026-03-10", 10, 30, "300.00");
    Lancamento(90004, "2026-03-20", 10, 30, "400.00");
    Exec("UPDATE CFGEMPRESACTB SET DATAINICIALLCTOUSU = '2026-03-01', DATAFINALLCTOUSU = '2026-03-31' WHERE "
         "CODIGOEMPRESA = 1");
    Exec("UPDATE CFGEMPRESACTB SET DATAINICIALLCTOUSU = '2026-03-01', DATAFINALLCTOUSU = '2026-03-15' WHERE "
         "CODIGOEMPRESA = 2");
    Exec("INSERT INTO USUARIO (CODIGOUSUARIO, NOMEUSUARIO) VALUES (5, 'lancador')");
    sessao.GetUsuario().administrador = false;
    sessao.GetUsuario().codigo = 5;
    sessao.Direitos().SetControlaDireitos(true);
    auto& p = Abrir();
    for (const std::int64_t chave : {90001, 90002, 90003, 90004})
        Marcar(p, chave, fw::Variant(1));
    p.GerarRateio();
    ASSERT_EQ(p.CdsRateio().RecordCount(), 8u);
    // Rows in key order: 90001 asks (1, 1, 10/03) and (2, 2, 10/03), 90002 the two of 12/03, 90003 none,
    // 90004 (1, 1, 20/03) and then (2, 2, 20/03), outside company 2's window.
    try {
        p.Salvar();
        FAIL() << "sem recusa";
    } catch (const fw::EnField& e) {
        EXPECT_EQ(e.Campo(), "DATALCTOCTB");
        EXPECT_EQ(std::string(e.what()), fmt::format(fmt::runtime(fw::msg::VornSDataLctoForaDoLimiteUsu),
                                                     "01/03/2026", "15/03/2026"));
    }
    EXPECT_EQ(p.ConsultasLimiteUsuario(), 6);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM LCTOCTB"), 4);

    // Without 90004 the six rows of four keys pass and are saved.
    Marcar(p, 90004, fw::Variant());
    ASSERT_EQ(p.CdsRateio().RecordCount(), 6u);
    p.Salvar();
    EXPECT_FALSE(p.ControleMensagem().TemErro()) << p.ControleMensagem().ParaTexto();
    EXPECT_EQ(p.ConsultasLimiteUsuario(), 4);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM LCTOCTBRELACLCDPR"), 6);

    // The full right: no window is asked, and 90004 is saved outside company 2's.
    sessao.Direitos().Conceder(fw::kDireitoLctoCtb);
    Marcar(p, 90004, fw::Variant(1));
    p.GerarRateio();
    p.Salvar();
    EXPECT_FALSE(p.ControleMensagem().TemErro()) << p.ControleMensagem().ParaTexto();
    EXPECT_EQ(p.ConsultasLimiteUsuario(), 0);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM LCTOCTBRELACLCDPR WHERE CHAVELCTOCTB = 90004"), 2);
    ConferirSaldos();
}

// A source whose detail is refused is told in the message tree and leaves nothing; the other is saved in the
// same run, and the refused one is listed again for a new try.
TEST_F(ProcessoRateioLCDPRTest, FalhaDeUmaOrigemEhInformada) {
    auto& p = Abrir();
    Marcar(p, 90001, fw::Variant(1));
    Marcar(p, 90002, fw::Variant(1));
    p.GerarRateio();
    auto& r = p.CdsRateio();
    ASSERT_EQ(r.RecordCount(), 4u);
    DetalheEmEstabInexistente(r, 90002);
    p.Salvar();
    const auto mensagens = p.ControleMensagem().ParaTexto();
    EXPECT_TRUE(p.ControleMensagem().TemErro());
    EXPECT_NE(mensagens.find("Lançamento 90002:"), std::string::npos) << mensagens;
    EXPECT_NE(mensagens.find("Rateio gravado para 1 lançamento(s)."), std::string::npos) << mensagens;
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM LCTOCTBRELACLCDPR WHERE CHAVELCTOCTB = 90001"), 2);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM LCTOCTBRELACLCDPR WHERE CHAVELCTOCTB = 90002"), 0);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM LCTOCTB"), 4);
    EXPECT_EQ(Estado(p, 90002), TVornDPRateioLancamentoLCDPR::kSemAlteracao);
    ConferirSaldos();
}

// Five sources saved together, the third refused in the middle of them: only it is reported and left out,
// the others keep every row, and the stored balances equal their rebuild.
TEST_F(ProcessoRateioLCDPRTest, FalhaNoMeioDasOrigensGravadasJuntas) {
    for (const std::int64_t chave : {90003, 90004, 90005})
        Lancamento(chave, "2026-03-14", 10, 30, "300.00");
    auto& p = Abrir();
    for (std::int64_t chave = 90001; chave <= 90005; ++chave)
        Marcar(p, chave, fw::Variant(1));
    p.GerarRateio();
    auto& r = p.CdsRateio();
    ASSERT_EQ(r.RecordCount(), 10u);
    DetalheEmEstabInexistente(r, 90003);
    p.Salvar();
    const auto mensagens = p.ControleMensagem().ParaTexto();
    EXPECT_NE(mensagens.find("Lançamento 90003:"), std::string::npos) << mensagens;
    for (const char* outro :
         {"Lançamento 90001:", "Lançamento 90002:", "Lançamento 90004:", "Lançamento 90005:"})
        EXPECT_EQ(mensagens.find(outro), std::string::npos) << mensagens;
    EXPECT_NE(mensagens.find("Rateio gravado para 4 lançamento(s)."), std::string::npos) << mensagens;
    EXPECT_NE(mensagens.find("1 lançamento(s) não tiveram o rateio gravado."), std::string::npos)
        << mensagens;
    for (std::int64_t chave = 90001; chave <= 90005; ++chave) {
        const fw::Valores k{static_cast<long long>(chave)};
        const std::int64_t esperado = chave == 90003 ? 0 : 2;
        EXPECT_EQ(Contar("SELECT COUNT(*) FROM LCTOCTBRELACLCDPR WHERE CHAVELCTOCTB = :k", k), esperado)
            << chave;
        EXPECT_EQ(
            Contar("SELECT COUNT(*) FROM LCTOCTBQ100 Q JOIN LCTOCTBRELACLCDPR R ON R.CODIGOEMPRESADET = "
                   "Q.CODIGOEMPRESA AND R.CHAVELCTOCTBDET = Q.CHAVELCTOCTB WHERE R.CHAVELCTOCTB = :k",
                   k),
            esperado)
            << chave;
    }
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM LCTOCTB"), 5 + 8);
    EXPECT_EQ(Estado(p, 90003), TVornDPRateioLancamentoLCDPR::kSemAlteracao);
    ConferirSaldos();
}

// The suggestion fills operation and participant from the company's relation and the entry's Q100 record,
// and never touches an entry that already has either.
TEST_F(ProcessoRateioLCDPRTest, SugestaoDePreenchimento) {
    RelacEspec(1, 1, 10, 30);
    Exec("INSERT INTO LCTOCTBQ100 (CODIGOEMPRESA, CHAVELCTOCTB, ORIGEMRECURSO, CODIGOIMOVEL, TIPODOCUMENTO, "
         "CODIGOPESSOA, TIPOLANCAMENTO) VALUES (1, 90001, '000', 10, 1, 2, 1)");
    auto& p = Abrir();
    Marcar(p, 90002, fw::Variant(), fw::Variant(3));
    p.SugerirPreenchimento();
    auto& l = p.CdsLancamentos();
    ASSERT_TRUE(l.Locate("CHAVELCTOCTB", {fw::Variant(90001)}));
    EXPECT_EQ(l.FieldByName("CODIGOOPERACAOLCDPR").AsInteger(), 1);
    EXPECT_EQ(l.FieldByName("CODIGOPESSOA").AsInteger(), 2);
    EXPECT_EQ(l.FieldByName("TEMALTERACAO").AsInteger(), TVornDPRateioLancamentoLCDPR::kAlterado);
    ASSERT_TRUE(l.Locate("CHAVELCTOCTB", {fw::Variant(90002)}));
    EXPECT_TRUE(l.FieldByName("CODIGOOPERACAOLCDPR").IsNull());
    EXPECT_EQ(l.FieldByName("CODIGOPESSOA").AsInteger(), 3);
}

// Typed movements: without operation one entry (a side not typed is null, neither side refused); with one,
// the movement's entry and one entry per share with Q100 (none for type 4) and relation; a failed save
// leaves nothing, and the retry writes each row once.
TEST_F(ProcessoRateioLCDPRTest, LancamentosManuais) {
    const auto abrir = [this](const char* operacao, const char* debito, const char* credito,
                              const char* pessoa = "") -> TVornDPLancamentoManualLCDPR& {
        dono_ = fw::CriarDMNovo("TVornDPLancamentoManualLCDPR");
        auto& p = dynamic_cast<TVornDPLancamentoManualLCDPR&>(*dono_);
        p.Param("pCodigoEmpresa").SetValue("1");
        p.Param("pCodigoEstab").SetValue("1");
        p.Param("pDataLcto").SetValue("15/03/2026");
        p.Param("pCodigoOperacaoLCDPR").SetValue(operacao);
        p.Param("pCodigoPessoa").SetValue(pessoa);
        p.Param("pContaCtbDeb").SetValue(debito);
        p.Param("pContaCtbCred").SetValue(credito);
        p.Param("pCodigoHistCtb").SetValue("1");
        p.Param("pValor").SetValue("80,00");
        return p;
    };
    {
        auto& p = abrir("0", "10", "");
        p.Executar();
        EXPECT_FALSE(p.ControleMensagem().TemErro()) << p.ControleMensagem().ParaTexto();
        EXPECT_EQ(Contar("SELECT COUNT(*) FROM LCTOCTB WHERE CONTACTBDEB = 10 AND CONTACTBCRED IS NULL AND "
                         "CODIGOORIGLCTOCTB = 'CB' AND VALORLCTOCTB = 80"),
                  1);
        EXPECT_EQ(
            Contar("SELECT COUNT(*) FROM LCTOCTBQ100") + Contar("SELECT COUNT(*) FROM LCTOCTBRELACLCDPR"), 0);
    }
    {
        auto& p = abrir("0", "", "");
        try {
            p.Executar();
            FAIL() << "sem recusa";
        } catch (const fw::EnParam& e) {
            EXPECT_EQ(e.Item(), "pContaCtbDeb");
        }
        EXPECT_EQ(Contar("SELECT COUNT(*) FROM LCTOCTB"), 3);
    }
    {
        // Type 4: no Q100 and no origin needed.
        auto& p = abrir("2", "10", "30", "3");
        p.Executar();
        auto& g = p.Grade();
        ASSERT_EQ(g.RecordCount(), 3u);
        for (g.First(); !g.Eof(); g.Next()) {
            g.Edit();
            g.FieldByName("ORIGEMRECURSO").SetValue(fw::Variant());
            g.Post();
        }
        p.SalvarLancamentos();
        // Carla's share of 0.00 writes nothing.
        EXPECT_EQ(Contar("SELECT COUNT(*) FROM LCTOCTB"), 3 + 3);
        EXPECT_EQ(
            Contar(
                "SELECT COUNT(*) FROM LCTOCTBRELACLCDPR WHERE CODIGOPESSOA = 3 AND CODIGOOPERACAOLCDPR = 2"),
            2);
        EXPECT_EQ(Contar("SELECT COUNT(*) FROM LCTOCTBQ100"), 0);
    }
    {
        auto& p = abrir("1", "10", "30", "3");
        p.Executar();
        auto& g = p.Grade();
        ASSERT_EQ(g.RecordCount(), 3u);
        g.Locate("CODIGOPESSOA", {fw::Variant(2)});
        // Bruno's share sent to an establishment his company does not have: the entry module refuses it
        // after the movement and Ana's share were written.
        g.Edit();
        fw::GravarAutomatico(g.FieldByName("CODIGOESTAB"), fw::Variant(9));
        g.Post();
        EXPECT_ANY_THROW(p.SalvarLancamentos());
        EXPECT_EQ(Contar("SELECT COUNT(*) FROM LCTOCTB"), 6);
        EXPECT_EQ(Contar("SELECT COUNT(*) FROM LCTOCTBRELACLCDPR"), 2);
        g.Edit();
        fw::GravarAutomatico(g.FieldByName("CODIGOESTAB"), fw::Variant(2));
        g.Post();
        p.SalvarLancamentos();
        EXPECT_EQ(Contar("SELECT COUNT(*) FROM LCTOCTB"), 6 + 3);
        EXPECT_EQ(Contar("SELECT COUNT(*) FROM LCTOCTBRELACLCDPR WHERE CODIGOOPERACAOLCDPR = 1"), 2);
        // Q100 person: the movement's participant.
        EXPECT_EQ(Contar("SELECT COUNT(*) FROM LCTOCTBQ100 WHERE CODIGOPESSOA = 3"), 2);
        EXPECT_EQ(p.Grade().RecordCount(), 0u);
    }
    ConferirSaldos();
}

// A typed movement is refused on its field before anything runs (an operation that does not exist, a value
// that is not positive), and its save when the shares written would not add up to it: nothing is written.
TEST_F(ProcessoRateioLCDPRTest, LancamentoManualRecusas) {
    const auto abrir = [this](const char* operacao, const char* valor) -> TVornDPLancamentoManualLCDPR& {
        dono_ = fw::CriarDMNovo("TVornDPLancamentoManualLCDPR");
        auto& p = dynamic_cast<TVornDPLancamentoManualLCDPR&>(*dono_);
        p.Param("pCodigoEmpresa").SetValue("1");
        p.Param("pCodigoEstab").SetValue("1");
        p.Param("pDataLcto").SetValue("15/03/2026");
        p.Param("pCodigoOperacaoLCDPR").SetValue(operacao);
        p.Param("pCodigoPessoa").SetValue("3");
        p.Param("pContaCtbDeb").SetValue("10");
        p.Param("pContaCtbCred").SetValue("30");
        p.Param("pCodigoHistCtb").SetValue("1");
        p.Param("pValor").SetValue(valor);
        return p;
    };
    struct Caso {
        const char* nome;
        const char* operacao;
        const char* valor;
        const char* item;
        const char* mensagem;
    };
    const std::vector<Caso> casos{
        {"operação que não existe", "7", "80,00", "pCodigoOperacaoLCDPR", "Operação do Produtor Rural 7 não"},
        {"valor negativo", "1", "-80,00", "pValor", "maior que zero"},
        {"valor zero sem operação", "0", "0", "pValor", "maior que zero"},
    };
    const auto antes = Contar("SELECT COUNT(*) FROM LCTOCTB");
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        auto& p = abrir(c.operacao, c.valor);
        try {
            p.Executar();
            ADD_FAILURE() << "sem recusa";
        } catch (const fw::EnParam& e) {
            EXPECT_EQ(e.Item(), c.item);
            EXPECT_NE(std::string(e.what()).find(c.mensagem), std::string::npos) << e.what();
        }
        EXPECT_EQ(p.Grade().RecordCount(), 0u);
    }
    // Bruno's share has no company: written without it the movement of 80,00 would book 40,00.
    Exec("UPDATE CONTRATOEXPLORACAODET SET CODIGOEMPRESA = NULL, CODIGOESTAB = NULL WHERE SEQ = 3");
    auto& p = abrir("1", "80,00");
    p.Executar();
    ASSERT_EQ(p.Grade().RecordCount(), 3u);
    try {
        p.SalvarLancamentos();
        ADD_FAILURE() << "sem recusa";
    } catch (const fw::ENError& e) {
        EXPECT_NE(std::string(e.what()).find("somam 40,00 e o movimento é de 80,00"), std::string::npos)
            << e.what();
    }
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM LCTOCTB"), antes);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM LCTOCTBRELACLCDPR") + Contar("SELECT COUNT(*) FROM LCTOCTBQ100"),
              0);
    // With the company back, the movement books its whole value.
    Exec("UPDATE CONTRATOEXPLORACAODET SET CODIGOEMPRESA = 2, CODIGOESTAB = 2 WHERE SEQ = 3");
    auto& q = abrir("1", "80,00");
    q.Executar();
    q.SalvarLancamentos();
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM LCTOCTB"), antes + 3);
    EXPECT_EQ(Contar("SELECT SUM(L.VALORLCTOCTB) FROM LCTOCTB L JOIN LCTOCTBRELACLCDPR R ON "
                     "R.CODIGOEMPRESADET = L.CODIGOEMPRESA AND R.CHAVELCTOCTBDET = L.CHAVELCTOCTB"),
              80);
    ConferirSaldos();
}

} // namespace
} // namespace vorn
