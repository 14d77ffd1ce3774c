// The year-end closing in the national currency over a real database: the closing rows by nature, sign and
// entry mode, the transfer of the result, the checks in order, the balance kinds per company and a unit
// that fails leaving nothing of itself.

#include "core/closing_groups/closing/tests/ZeramentoCtbFixture.h"
#include "entries/managerial_balances/SaldoCtbMensal.h"
#include "framework/accounting/ControleExercicioSocialCtb.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "tests/support/UsuarioTeste.h"

namespace vorn {
namespace {

using fw::Data;
using fw::Variant;
using teste_zeramento::kBaseZeramento;

class ZeramentoLctoCtbTest : public teste_zeramento::ZeramentoCtbFixture {};

// Which side each account takes, by the nature of the account's group, the sign of its balance and the
// entry mode: revenue (credit nature) and expenses (debit nature), each with a balance on its natural and on
// its other side.
TEST_F(ZeramentoLctoCtbTest, LadosPorNaturezaSinalEPartida) {
    struct Caso {
        const char* nome;
        int deb, cred; // the entry that gives the balance
        const char* partida;
        std::vector<std::string> linhas;
    };
    const std::vector<Caso> casos = {
        {"receita credora, dobrada", 11, 31, "2", {"1|31|231|1000,00|7|Contrapartida 2024|LN"}},
        {"receita devedora, dobrada", 31, 11, "2", {"1|231|31|1000,00|7|Contrapartida 2024|LN"}},
        {"despesa devedora, dobrada", 41, 11, "2", {"1|231|41|1000,00|7|Contrapartida 2024|LN"}},
        {"despesa credora, dobrada", 11, 41, "2", {"1|41|231|1000,00|7|Contrapartida 2024|LN"}},
        {"receita credora, simples",
         11,
         31,
         "1",
         {"1|-|231|1000,00|7|Contrapartida 2024|LN", "1|31|-|1000,00|8|Conta 2024|LN"}},
        {"receita devedora, simples",
         31,
         11,
         "1",
         {"1|231|-|1000,00|7|Contrapartida 2024|LN", "1|-|31|1000,00|8|Conta 2024|LN"}},
        {"despesa devedora, simples",
         41,
         11,
         "1",
         {"1|231|-|1000,00|7|Contrapartida 2024|LN", "1|-|41|1000,00|8|Conta 2024|LN"}},
        {"despesa credora, simples",
         11,
         41,
         "1",
         {"1|-|231|1000,00|7|Contrapartida 2024|LN", "1|41|-|1000,00|8|Conta 2024|LN"}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        Exec("DELETE FROM LCTOCTB WHERE CODIGOEMPRESA = 71");
        Configurar(71, fmt::format("TIPOLCTOCTB = '{}'", caso.partida));
        Lancar(71, 1, caso.deb, caso.cred, "1000");
        const auto m = Zerar("71");
        EXPECT_EQ(LinhasZZ(71), caso.linhas) << Textos(m);
        for (int conta : {31, 41})
            EXPECT_TRUE(Saldo(71, conta).IsZero()) << conta;
    }
    vorn::GarantirSaldosCtbMarcados(con);
    fw::teste::EsperarSaldosCtbIguaisAoRecalculo(con);
}

// Templates with variables in any case are filled from the account; history -1 leaves every closing row
// without history and complement.
TEST_F(ZeramentoLctoCtbTest, HistoricosEModelos) {
    Lancar(71, 1, 11, 31, "10");
    Configurar(71, "TIPOLCTOCTB = '1', COMPLHISTCONPART = 'Zer [nomcon] [CLACON]', "
                   "COMPLHISTCONREST = '[ApeCon]/[NOMCON]'");
    Zerar("71");
    EXPECT_EQ(LinhasZZ(71), (std::vector<std::string>{"1|-|231|10,00|7|Zer Vendas 3.01 2024|LN",
                                                      "1|31|-|10,00|8|AP31/Vendas 2024|LN"}));
    Exec("DELETE FROM LCTOCTB WHERE CODIGOEMPRESA = 71");
    Lancar(71, 1, 11, 31, "10");
    Configurar(71, "CODIGOHISTCTBCONPART = -1");
    Zerar("71");
    EXPECT_EQ(LinhasZZ(71), (std::vector<std::string>{"1|-|231|10,00|-|-|LN", "1|31|-|10,00|-|-|LN"}));
}

// Each establishment is closed on its own rows, the counterpart then holds the former result, and with
// the transfer the profit goes to the profit account; a second run finds nothing to close.
TEST_F(ZeramentoLctoCtbTest, TransferenciaESegundaExecucao) {
    Lancar(71, 1, 11, 31, "500");
    Lancar(71, 2, 11, 31, "300");
    Lancar(71, 2, 41, 11, "400");
    Configurar(71, "GERALCTOAUTO = '1'");
    const auto m = Zerar("71");
    const auto texto = Textos(m);
    EXPECT_NE(texto.find("Zeramento realizado com sucesso! Foram criados 3 lançamentos contábeis."),
              std::string::npos)
        << texto;
    EXPECT_NE(texto.find("Transferência realizada com sucesso! Foram criados 2 lançamentos automáticos."),
              std::string::npos)
        << texto;
    for (int conta : {31, 41, 231})
        EXPECT_TRUE(Saldo(71, conta).IsZero()) << conta;
    // Profit of 500 in establishment 1 and a loss of 100 in establishment 2.
    EXPECT_EQ(Saldo(71, 232), fw::Decimal::Parse("-500"));
    EXPECT_EQ(Saldo(71, 233), fw::Decimal::Parse("100"));
    vorn::GarantirSaldosCtbMarcados(con);
    fw::teste::EsperarSaldosCtbIguaisAoRecalculo(con);

    const auto segunda = Textos(Zerar("71"));
    EXPECT_NE(segunda.find(std::string(msg::kZeramentoFalhou) + std::string(msg::kZeramentoSemLancamentos)),
              std::string::npos)
        << segunda;
}

// Without the transfer the counterpart moves by exactly the former result; only the chosen establishments
// are closed.
TEST_F(ZeramentoLctoCtbTest, SemTransferenciaEstabelecimentosEscolhidos) {
    Lancar(71, 1, 11, 31, "500");
    Lancar(71, 2, 11, 31, "300");
    Lancar(71, 1, 41, 11, "120");
    Zerar("71", 0, "1");
    EXPECT_EQ(Saldo(71, 231), fw::Decimal::Parse("-380"));
    EXPECT_EQ(Saldo(71, 31), fw::Decimal::Parse("-300"));
    EXPECT_TRUE(Saldo(71, 41).IsZero());
}

// The checks run in order, each stopping the company and kind with its own message and nothing written.
TEST_F(ZeramentoLctoCtbTest, ChecagensEmOrdem) {
    struct Caso {
        const char* nome;
        std::string sql;
        std::string mensagem;
    };
    const std::vector<Caso> casos = {
        {"sem início do exercício",
         "UPDATE CFGEMPRESACTB SET DATAINICIALEXERC = NULL WHERE CODIGOEMPRESA = 71",
         std::string(msg::VornSDataIniExercInvalida)},
        {"sem fim do exercício", "UPDATE CFGEMPRESACTB SET DATAFINALEXERC = NULL WHERE CODIGOEMPRESA = 71",
         std::string(msg::VornSDataFinExercInvalida)},
        {"exercício depois da base",
         "UPDATE CFGEMPRESACTB SET DATAINICIALEXERC = '2025-01-01', DATAFINALEXERC = '2025-12-31' WHERE "
         "CODIGOEMPRESA = 71",
         std::string(msg::VornSDataBaseIniInvalida)},
        {"exercício antes da base",
         "UPDATE CFGEMPRESACTB SET DATAFINALEXERC = '2024-06-30' WHERE CODIGOEMPRESA = 71",
         std::string(msg::VornSDataBaseFinInvalida)},
        {"sem configuração", "DELETE FROM CFGZERAMENTOCTB WHERE CODIGOEMPRESA = 71",
         std::string(msg::kZeramentoConfigAusente)},
        {"sem grupos",
         "UPDATE CFGZERAMENTOCTB SET ZERAGRUPO3 = '0', ZERAGRUPO4 = '0' WHERE CODIGOEMPRESA = 71",
         std::string(msg::kZeramentoSemGrupos)},
        {"contrapartida fora do plano",
         "UPDATE CFGZERAMENTOCTB SET CONTACTBCONPART = 999 WHERE CODIGOEMPRESA = 71",
         std::string(msg::VornSContrapartidaInvalida)},
        {"contrapartida num grupo zerado",
         "UPDATE CFGZERAMENTOCTB SET CONTACTBCONPART = 391 WHERE CODIGOEMPRESA = 71",
         std::string(msg::VornSContrapartidaNoGrupoInvalida)},
        {"contrapartida em outra classificação zerada",
         "UPDATE CFGZERAMENTOCTB SET ZERAGRUPOOUTROS = '2.3' WHERE CODIGOEMPRESA = 71",
         std::string(msg::VornSContrapartidaNoGrupoInvalida)},
        {"sem conta de lucro",
         "UPDATE CFGZERAMENTOCTB SET GERALCTOAUTO = '1' WHERE CODIGOEMPRESA = 71; "
         "DELETE FROM DEFPLANOESPEC WHERE CODIGOEMPRESA = 71 AND TIPOCONTA = 1",
         std::string(msg::kZeramentoSemLucro)},
        {"sem conta de prejuízo",
         "UPDATE CFGZERAMENTOCTB SET GERALCTOAUTO = '1' WHERE CODIGOEMPRESA = 71; "
         "DELETE FROM DEFPLANOESPEC WHERE CODIGOEMPRESA = 71 AND TIPOCONTA = 2",
         std::string(msg::kZeramentoSemPrejuizo)},
    };
    Lancar(71, 1, 11, 31, "10");
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        fw::Transacao t(con);
        for (const auto& sql : fw::StrToStrArray(caso.sql, "; "))
            Exec(sql);
        const auto texto = Textos(Zerar("71"));
        EXPECT_NE(texto.find(std::string(msg::kZeramentoFalhou) + caso.mensagem), std::string::npos) << texto;
        EXPECT_TRUE(LinhasZZ(71).empty());
        t.Desfazer();
    }
}

// An IFRS company asked for both kinds is closed fiscal first, then corporate; a company without IFRS gets
// one pass typed "LN".
TEST_F(ZeramentoLctoCtbTest, TiposDeSaldoPorEmpresa) {
    Lancar(71, 1, 11, 31, "100");
    Lancar(72, 1, 11, 31, "100", "LN");
    Lancar(72, 1, 11, 31, "30", "LF");
    Lancar(72, 1, 11, 31, "7", "LS");
    const auto texto = Textos(Zerar("71..72", 2));
    EXPECT_EQ(LinhasZZ(71), (std::vector<std::string>{"1|31|231|100,00|7|Contrapartida 2024|LN"})) << texto;
    const auto linhas72 = LinhasZZ(72);
    ASSERT_EQ(linhas72.size(), 2u) << texto;
    EXPECT_EQ(linhas72[0].substr(linhas72[0].size() - 2), "LF");
    EXPECT_EQ(linhas72[1].substr(linhas72[1].size() - 2), "LS");
    EXPECT_EQ(texto.find(std::string(msg::kZeramentoFalhou)), std::string::npos) << texto;
    EXPECT_NE(texto.find("Tipo Saldo: Fiscal."), std::string::npos) << texto;
    EXPECT_NE(texto.find("Tipo Saldo: Societário."), std::string::npos) << texto;
}

// A company whose write fails in its second batch keeps nothing of that kind; the next company is closed.
TEST_F(ZeramentoLctoCtbTest, FalhaNoSegundoLoteNaoDeixaNada) {
    // 101 revenue accounts; the database refuses a row of the last one, written in the second batch.
    for (int i = 0; i < 101; ++i) {
        Exec("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA, DESCRCONTA, "
             "TIPOCONTROLECONTABIL) VALUES (71, :c, :k, 2, 'Receita', 'LN')",
             {1000 + i, fmt::format("3.5.{:03}", i)});
        Lancar(71, 1, 11, 1000 + i, "1");
    }
    RecusarConta(1100);
    Lancar(72, 1, 11, 31, "10");
    const auto texto = Textos(Zerar("71..72"));
    EXPECT_NE(texto.find(std::string(msg::kZeramentoFalhou) + std::string(msg::kZeramentoFalhaGravar)),
              std::string::npos)
        << texto;
    EXPECT_TRUE(LinhasZZ(71).empty()) << texto;
    EXPECT_EQ(LinhasZZ(72).size(), 1u) << texto;
    vorn::GarantirSaldosCtbMarcados(con);
    fw::teste::EsperarSaldosCtbIguaisAoRecalculo(con);
}

// A company that keeps SPED books gets one transaction number for all rows of a company and kind.
TEST_F(ZeramentoLctoCtbTest, UmaTransacaoSpedPorEmpresaETipo) {
    Exec("INSERT INTO OPCAOSPEDCTB (CODIGOEMPRESA, DATAOPCAO) VALUES (71, '2020-01-01'), (72, '2020-01-01')");
    Configurar(71, "TIPOLCTOCTB = '1'");
    Lancar(71, 1, 11, 31, "100");
    Lancar(71, 2, 41, 11, "40");
    Lancar(72, 1, 11, 31, "30", "LF");
    Lancar(72, 1, 11, 31, "7", "LS");
    const auto texto = Textos(Zerar("71..72", 2));
    const auto rs =
        fw::ExecutarSQL(con, "SELECT CODIGOEMPRESA, TIPOLANCAMENTO, COUNT(DISTINCT TRANSCTB), COUNT(*), "
                             "MIN(TRANSCTB) FROM LCTOCTB WHERE CODIGOORIGLCTOCTB = 'ZZ' GROUP BY "
                             "CODIGOEMPRESA, TIPOLANCAMENTO ORDER BY CODIGOEMPRESA, TIPOLANCAMENTO");
    std::vector<std::string> grupos;
    std::set<std::pair<std::int64_t, std::int64_t>> transacoes;
    for (const auto& l : rs->Linhas()) {
        grupos.push_back(
            fmt::format("{}|{}|{}|{}", l[0].AsInt64(), l[1].AsString(), l[2].AsInt64(), l[3].AsInt64()));
        transacoes.insert({l[0].AsInt64(), l[4].AsInt64()});
    }
    EXPECT_EQ(grupos, (std::vector<std::string>{"71|LN|1|4", "72|LF|1|1", "72|LS|1|1"})) << texto;
    EXPECT_EQ(transacoes.size(), 3u);
}

// The users' next window starts the day after the base date and ends at their former end when it is later,
// else at the end of the fiscal year; an empty window is only warned.
TEST_F(ZeramentoLctoCtbTest, NovoPeriodoDosUsuarios) {
    struct Caso {
        const char* nome;
        const char* inicioUsu;
        const char* fimUsu;
        Data base;
        std::string linha;
        const char* inicioDepois;
    };
    const std::vector<Caso> casos = {
        {"fim dos usuários depois", "2024-01-01", "2024-09-30", Data(2024, 6, 30),
         "Novo período de lançamentos para usuários gerado com sucesso (01/07/2024 a 30/09/2024)",
         "2024-07-01"},
        {"fim do exercício", "2024-01-01", "2024-05-31", Data(2024, 6, 30),
         "Novo período de lançamentos para usuários gerado com sucesso (01/07/2024 a 31/12/2024)",
         "2024-07-01"},
        // The window process refuses a window outside the fiscal year: no success is claimed.
        {"fora do exercício", "2024-01-01", "2025-03-31", kBaseZeramento,
         std::string(msg::kZeramentoErroPeriodo), "2024-01-01"},
        {"período vazio", "2024-01-01", "2024-12-31", kBaseZeramento,
         std::string(msg::kZeramentoPeriodoInvalido), "2024-01-01"},
        {"sem janela", nullptr, nullptr, kBaseZeramento, std::string(msg::kZeramentoPeriodoNaoAlterado),
         nullptr},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        fw::Transacao t(con);
        Exec("UPDATE CFGEMPRESACTB SET DATAINICIALLCTOUSU = :i, DATAFINALLCTOUSU = :f WHERE CODIGOEMPRESA = "
             "71",
             {caso.inicioUsu ? Variant(Data::Parse(caso.inicioUsu)) : Variant(),
              caso.fimUsu ? Variant(Data::Parse(caso.fimUsu)) : Variant()});
        Lancar(71, 1, 11, 31, "10");
        const auto texto = Textos(Zerar("71", 0, {}, caso.base));
        EXPECT_NE(texto.find(caso.linha), std::string::npos) << texto;
        const auto inicio = fw::TnDMSQLDataSet(con).PegarValorCampo("CFGEMPRESACTB", "DATAINICIALLCTOUSU",
                                                                    "CODIGOEMPRESA = :e", {71});
        if (caso.inicioDepois)
            EXPECT_EQ(inicio.AsData(), Data::Parse(caso.inicioDepois));
        else
            EXPECT_TRUE(inicio.IsNull());
        t.Desfazer();
    }
}

// After its kinds an IFRS company's open fiscal-year period ends at the base date in the closing state; a
// company without IFRS keeps its period open.
TEST_F(ZeramentoLctoCtbTest, PeriodoIFRSVaiParaZeramento) {
    for (int e : {71, 72})
        Exec("INSERT INTO STATUSEXERCSOCIALCTB (CODIGOEMPRESA, DATAINICIAL, SITUACAO, CODIGOUSUARIO, "
             "DATAHORALCTO) "
             "VALUES (:e, '2024-01-01', 1, 1, '2024-01-01 08:00:00')",
             {e});
    Lancar(71, 1, 11, 31, "10");
    Lancar(72, 1, 11, 31, "10", "LF");
    Lancar(72, 1, 11, 31, "10", "LS");
    const auto texto = Textos(Zerar("71..72", 2));
    EXPECT_NE(texto.find(std::string(msg::kZeramentoPeriodoIFRS)), std::string::npos) << texto;
    const auto rs = fw::ExecutarSQL(
        con, "SELECT CODIGOEMPRESA, DATAINICIAL, DATAFINAL, SITUACAO FROM STATUSEXERCSOCIALCTB "
             "ORDER BY CODIGOEMPRESA, DATAINICIAL");
    std::vector<std::string> periodos;
    for (const auto& l : rs->Linhas())
        periodos.push_back(fmt::format("{}|{}|{}|{}", l[0].AsInt64(), l[1].AsData().ToString(),
                                       l[2].IsNull() ? "-" : l[2].AsData().ToString(), l[3].AsInt64()));
    EXPECT_EQ(periodos, (std::vector<std::string>{"71|01/01/2024|-|1", "72|01/01/2024|31/12/2024|2",
                                                  "72|01/01/2025|-|1"}))
        << texto;
}

// The screen asks before it runs; "Não" changes nothing, "Sim" closes and commits; an unreadable base date
// stops it on its parameter.
TEST_F(ZeramentoLctoCtbTest, ProcessoConfirmaEGrava) {
    Lancar(71, 1, 11, 31, "10");
    auto& dialogos = dynamic_cast<fw::DialogosRoteirizados&>(sessao.Dialogos());
    const auto rodar = [&](const char* data) {
        auto dm = fw::CriarDMNovo("TVornDPZeramentoLctoCtb");
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
        p.AplicarTextos({{"pDataBase", data}, {"pCodigoEmpresa", "71"}, {"pTipoSaldoCtb", "0"}});
        p.Executar();
        return p.GetMsgTreeLista().ParaTexto();
    };
    dialogos.Responder("ZeramentoLctoCtbConfirmar", 1);
    rodar("31/12/2024");
    EXPECT_TRUE(LinhasZZ(71).empty());
    dialogos.Responder("ZeramentoLctoCtbConfirmar", 0);
    const auto texto = rodar("31/12/2024");
    EXPECT_EQ(LinhasZZ(71).size(), 1u) << texto;
    EXPECT_NE(texto.find("Empresa: 0071 - Empresa 71"), std::string::npos) << texto;
    try {
        rodar("");
        ADD_FAILURE() << "sem data base";
    } catch (const fw::EnParam& e) {
        EXPECT_EQ(e.Item(), "pDataBase");
    }
}

// A company outside the user's posting period ends the whole run: the company closed before it is rolled
// back with it.
TEST_F(ZeramentoLctoCtbTest, EmpresaForaDoPeriodoDoUsuarioDesfazTudo) {
    Exec("UPDATE CFGEMPRESACTB SET DATAINICIALLCTOUSU = '2024-01-01', DATAFINALLCTOUSU = '2024-12-31' WHERE "
         "CODIGOEMPRESA = 71");
    Exec("UPDATE CFGEMPRESACTB SET DATAINICIALLCTOUSU = '2024-01-01', DATAFINALLCTOUSU = '2024-06-30' WHERE "
         "CODIGOEMPRESA = 72");
    Lancar(71, 1, 11, 31, "10");
    Lancar(72, 1, 11, 31, "10", "LS");
    sessao.GetUsuario().codigo = 5;
    fw::teste::GarantirUsuarioTeste(con, 5);
    sessao.Direitos().SetControlaDireitos(true);
    auto& dialogos = dynamic_cast<fw::DialogosRoteirizados&>(sessao.Dialogos());
    dialogos.Responder("ZeramentoLctoCtbConfirmar", 0);
    auto dm = fw::CriarDMNovo("TVornDPZeramentoLctoCtb");
    auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
    p.AplicarTextos({{"pDataBase", "31/12/2024"}, {"pCodigoEmpresa", "71;72"}, {"pTipoSaldoCtb", "0"}});
    try {
        p.Executar();
        ADD_FAILURE() << p.GetMsgTreeLista().ParaTexto();
    } catch (const fw::ENError& e) {
        EXPECT_EQ(std::string(e.what()).rfind(std::string(msg::kZeramentoProblemaGravar), 0), 0u) << e.what();
        EXPECT_GT(std::string(e.what()).size(), msg::kZeramentoProblemaGravar.size());
    }
    // Company 71 had been closed when company 72 stopped the run.
    EXPECT_NE(p.GetMsgTreeLista().ParaTexto().find("Zeramento realizado com sucesso!"), std::string::npos)
        << p.GetMsgTreeLista().ParaTexto();
    EXPECT_TRUE(LinhasZZ(71).empty());
    EXPECT_TRUE(LinhasZZ(72).empty());
}

// What a closed year allows. The closing leaves the IFRS company's period of the base date in zeroing, which
// still takes entries: an entry typed for 30/12 posts without a question, and the date change moves an entry
// there. Once the period is set to closed by hand, both refuse, naming the field and the reason, and write
// nothing.
TEST_F(ZeramentoLctoCtbTest, AnoZeradoAceitaLancamentosAteOPeriodoSerFechado) {
    Exec("INSERT INTO STATUSEXERCSOCIALCTB (CODIGOEMPRESA, DATAINICIAL, SITUACAO, CODIGOUSUARIO, "
         "DATAHORALCTO) "
         "VALUES (72, '2024-01-01', 1, 1, '2024-01-01 08:00:00')");
    Lancar(72, 1, 11, 31, "10", "LS");
    Lancar(72, 1, 11, 32, "20", "LS");
    const auto texto = Textos(Zerar("72", 0));
    ASSERT_EQ(LinhasZZ(72).size(), 2u) << texto;
    sessao.Selecao().SetParam("CodigoEmpresa", Variant(72));
    sessao.Selecao().SetParam("DataLctoCtb_MAIORIGUAL", Variant(Data(2024, 1, 1)));
    sessao.Selecao().SetParam("DataLctoCtb_MENORIGUAL", Variant(Data(2024, 12, 31)));
    const Data vespera(2024, 12, 30);
    const auto digitar = [&] {
        auto dm = fw::CriarDMNovo("TVornDMLctoCtb");
        auto& tela = dynamic_cast<fw::TnDMClientDataSet&>(*dm);
        tela.FetchRegistros("1 = 0");
        auto& ds = tela.CDS();
        ds.Append();
        for (const auto& [campo, valor] :
             std::vector<std::pair<const char*, Variant>>{{"CODIGOEMPRESA", Variant(72)},
                                                          {"CODIGOESTAB", Variant(1)},
                                                          {"DATALCTOCTB", Variant(vespera)},
                                                          {"CONTACTBDEB", Variant(11)},
                                                          {"CONTACTBCRED", Variant(31)},
                                                          {"VALORLCTOCTB", Variant(fw::Decimal::Parse("5"))},
                                                          {"CODIGOHISTCTB", Variant(7)},
                                                          {"TIPOLANCAMENTO", Variant("LS")}})
            ds.FieldByName(campo).SetValue(valor);
        try {
            ds.Post();
            tela.Salvar();
        } catch (const fw::EnField& e) {
            return e.Campo() + ": " + e.what();
        }
        return std::string();
    };
    const auto moverParaVespera = [&] {
        auto dm = fw::CriarDMNovo("TVornDPAlterarDataLctoCtb");
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
        p.AplicarTextos(
            {{"pCodigoEmpresa", "72"}, {"pDataAtual", "10/06/2024"}, {"pNovaData", "30/12/2024"}});
        try {
            p.Executar();
        } catch (const fw::EnParam& e) {
            return e.Item() + ": " + e.what();
        }
        return std::string();
    };
    const auto naVespera = [&] {
        return fw::TnDMSQLDataSet(con).PegarQtdRegistro("LCTOCTB", "CODIGOEMPRESA = 72 AND DATALCTOCTB = :d",
                                                        {Variant(vespera)});
    };
    auto& dialogos = dynamic_cast<fw::DialogosRoteirizados&>(sessao.Dialogos());
    const auto perguntas = dialogos.Feitas().size();
    {
        SCOPED_TRACE("zeroing");
        fw::Transacao t(con);
        EXPECT_EQ(digitar(), "");
        EXPECT_EQ(moverParaVespera(), "");
        EXPECT_EQ(naVespera(), 3);
        EXPECT_EQ(dialogos.Feitas().size(), perguntas);
        t.Desfazer();
    }
    // As "Status do Exercício Social" saves it.
    Exec("UPDATE STATUSEXERCSOCIALCTB SET SITUACAO = 3 WHERE CODIGOEMPRESA = 72 AND DATAINICIAL = "
         "'2024-01-01'");
    fw::TControleExercicioSocialCtb::NotificarAlteracao(72);
    {
        SCOPED_TRACE("closed");
        const std::string fechado = "Não são permitidos lançamentos/alterações em período já fechados.";
        EXPECT_EQ(digitar(), "DATALCTOCTB: " + fechado);
        const auto primeiro = fw::TnDMSQLDataSet(con).PegarValorCampo(
            "LCTOCTB", "MIN(CHAVELCTOCTB)", "CODIGOEMPRESA = 72 AND DATALCTOCTB = '2024-06-10'", {});
        EXPECT_EQ(moverParaVespera(),
                  fmt::format("pNovaData: Lançamento {} da empresa 72: {}", primeiro.AsInt64(), fechado));
        EXPECT_EQ(naVespera(), 0);
    }
}

} // namespace
} // namespace vorn
