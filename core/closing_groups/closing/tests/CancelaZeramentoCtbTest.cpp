// The cancellation of a closing and the closing in the functional currency over a real database: what a
// cancellation takes by date, establishment, balance kind and currency, the companies it refuses, the
// functional-currency pairs and numbering, and closing then cancelling giving back the ledger exactly.

#include "core/closing_groups/closing/tests/ZeramentoCtbFixture.h"
#include "entries/managerial_balances/SaldoCtbMensal.h"
#include "framework/accounting/ControleExercicioSocialCtb.h"
#include "framework/accounting/TnUtilCtb.h"
#include "framework/db/Filtros.h"

#include <algorithm>
#include <map>
#include <random>

namespace vorn {
namespace {

using fw::Data;
using teste_zeramento::kBaseZeramento;

class CancelaZeramentoCtbTest : public teste_zeramento::ZeramentoCtbFixture {
protected:
    std::string Cancelar(const std::string& empresas, const std::string& tipo = "0",
                         const std::string& estab = {}, const std::string& data = "31/12/2024",
                         bool moeda = false) {
        auto& dialogos = dynamic_cast<fw::DialogosRoteirizados&>(sessao.Dialogos());
        dialogos.Responder("CancelaZeramentoCtbConfirmar", 0);
        auto dm = fw::CriarDMNovo("TVornDPCancelaZeramentoCtb");
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
        p.AplicarTextos({{"pDataBase", data},
                         {"pCodigoEmpresa", empresas},
                         {"pCodigoEstab", estab},
                         {"pTipoSaldoCtb", tipo},
                         {"pMoedaFuncional", moeda ? "1" : "0"}});
        p.Executar();
        return p.GetMsgTreeLista().ParaTexto();
    }

    std::int64_t Contar(std::string_view tabela, std::string_view condicao) {
        return fw::TnDMSQLDataSet(con).PegarQtdRegistro(tabela, condicao);
    }

    // Every row of the table as text, sorted.
    std::vector<std::string> Linhas(const std::string& sql) {
        std::vector<std::string> r;
        const auto rs = fw::ExecutarSQL(con, sql);
        for (const auto& l : rs->Linhas()) {
            std::string t;
            for (const auto& v : l)
                t += (v.IsNull() ? std::string("-") : v.AsString()) + "|";
            r.push_back(t);
        }
        std::sort(r.begin(), r.end());
        return r;
    }

    // Company 71 keeps establishment 1 in currency 2 and 2 in currency 3; establishment 3 has no option.
    void OpcoesMoeda() {
        Exec("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB) VALUES (71, 3)");
        Exec("INSERT INTO MOEDA (CODIGOMOEDA, NOMEMOEDA) VALUES (3, 'Libra Esterlina')");
        Exec("INSERT INTO OPCAOMOEDAFUNCIONAL (CODIGOEMPRESA, CODIGOESTAB, DATAINICIAL, DATAFINAL, "
             "CODIGOMOEDA) VALUES (71, 1, '2020-01-01', NULL, 2), (71, 2, '2020-01-01', '2030-12-31', 3)");
    }

    // The result accounts (groups 3 and 4) of the company whose balance at the date is not zero in the book
    // of the entry type `livro` ("LS" or "LF", with "LN"), in the chosen establishments: from the entries, or
    // in the functional currency from the entries' amounts in it and the closing rows.
    std::vector<std::string> ResultadoAberto(int empresa, const char* livro, const std::string& estabs,
                                             Data data, bool moeda) {
        const auto condicao =
            fmt::format("WHERE CODIGOEMPRESA = :e AND {} <= :d AND TIPOLANCAMENTO IN ('LN', :t) {}", "{0}",
                        fw::FilterInterval("CODIGOESTAB", estabs, fw::TipoFiltro::Numerico, true));
        const auto pernas = [&](const char* tabela, const char* coluna, const char* valor) {
            const auto onde = fmt::format(fmt::runtime(condicao), coluna);
            return fmt::format(
                "SELECT CODIGOESTAB, CONTACTBDEB CONTA, {1} V, 1 LADO FROM {0} {2} AND CONTACTBDEB IS "
                "NOT NULL UNION ALL SELECT CODIGOESTAB, CONTACTBCRED, {1}, -1 FROM {0} {2} AND "
                "CONTACTBCRED IS NOT NULL",
                tabela, valor, onde);
        };
        auto sql = pernas("LCTOCTB", "DATALCTOCTB", moeda ? "VALORLCTOMOEDA" : "VALORLCTOCTB");
        if (moeda) sql += " UNION ALL " + pernas("ZERAMENTOCTBMOEDA", "DATAZERAMENTO", "VALORZERAMENTO");
        std::map<std::pair<std::int64_t, std::int64_t>, fw::Decimal> saldos;
        const auto rs = fw::ExecutarSQL(con, sql, {empresa, data, livro});
        for (const auto& l : rs->Linhas()) {
            const auto conta = l[1].AsInt64();
            if (conta != 31 && conta != 32 && conta != 391 && conta != 41) continue;
            auto& s = saldos[std::pair<std::int64_t, std::int64_t>(l[0].AsInt64(), conta)];
            if (l[3].AsInt64() == 1)
                s += l[2].AsDecimal();
            else
                s -= l[2].AsDecimal();
        }
        std::vector<std::string> abertos;
        for (const auto& [chave, saldo] : saldos)
            if (!saldo.IsZero())
                abertos.push_back(fmt::format("{}|{}|{}", chave.first, chave.second, saldo.ToString()));
        return abertos;
    }

    // The closing's rows without their keys, transactions and posting times.
    std::vector<std::string> LinhasDoZeramento() {
        auto r = Linhas(
            "SELECT CODIGOEMPRESA, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, CONTACTBCRED, VALORLCTOCTB, "
            "CODIGOHISTCTB, COMPLHIST, TIPOLANCAMENTO, CODIGOUSUARIO, CASE WHEN TRANSCTB IS NULL THEN 0 "
            "ELSE 1 END FROM LCTOCTB WHERE CODIGOORIGLCTOCTB = 'ZZ'");
        for (auto& l :
             Linhas("SELECT CODIGOEMPRESA, CODIGOESTAB, DATAZERAMENTO, CONTACTBDEB, CONTACTBCRED, "
                    "VALORZERAMENTO, CODIGOHISTCTB, COMPLHIST, TIPOLANCAMENTO, CODIGOUSUARIO, CASE WHEN "
                    "TRANSCTBMOEDA IS NULL THEN 0 ELSE 1 END FROM ZERAMENTOCTBMOEDA"))
            r.push_back("moeda|" + l);
        return r;
    }

    // The currency an entry of company 71 is kept in: its establishment's, or the head office's.
    static int MoedaEstab(int estab) { return estab == 2 ? 3 : 2; }

    void LancarMoeda(int estab, int deb, int cred, const char* valor, const char* valorMoeda) {
        Exec("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
             "CONTACTBCRED, VALORLCTOCTB, CODIGOMOEDA, VALORLCTOMOEDA, TIPOLANCAMENTO, CODIGOHISTCTB) VALUES "
             "(71, :k, :s, '2024-06-10', :d, :c, :v, :o, :m, 'LN', 7)",
             {ProximaChaveLctoCtb(con, 71), estab, deb, cred, fw::Decimal::Parse(valor), MoedaEstab(estab),
              fw::Decimal::Parse(valorMoeda)});
    }
};

// What each cancellation takes: the date's closing rows of the chosen establishments and kind, nothing of
// another date; an IFRS company's corporate kind leaves its fiscal rows; a company without IFRS asked for
// both kinds is one pass.
TEST_F(CancelaZeramentoCtbTest, PorDataEstabelecimentoETipo) {
    for (int estab : {1, 2}) {
        Lancar(71, estab, 11, 31, "100");
        Lancar(72, estab, 11, 31, "100", "LS");
        Lancar(72, estab, 11, 31, "70", "LF");
    }
    struct Caso {
        const char* nome;
        std::string empresas, tipo, estab, data;
        std::int64_t restam71, restam72;
        const char* linha;
    };
    const std::vector<Caso> casos = {
        {"estabelecimento 2", "71", "0", "2", "31/12/2024", 1, 4, "Foram cancelados 1 lançamentos"},
        {"societário IFRS", "72", "0", "", "31/12/2024", 2, 2,
         "Cancelado Zeramento do Período IFRS. Tipo "
         "Saldo: Societário."},
        {"fiscal IFRS", "72", "1", "", "31/12/2024", 2, 2, "Tipo Saldo: Fiscal."},
        {"sem IFRS, os dois tipos", "71", "2", "", "31/12/2024", 0, 4, "Foram cancelados 2 lançamentos"},
        {"outra data", "71;72", "2", "", "30/11/2024", 2, 4,
         "Não foram encontrados lançamentos de zeramento nesta data. Tipo Saldo: Fiscal"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        Zerar("71", 0);
        Zerar("72", 2);
        ASSERT_EQ(LinhasZZ(71).size(), 2u);
        ASSERT_EQ(LinhasZZ(72).size(), 4u);
        const auto texto = Cancelar(c.empresas, c.tipo, c.estab, c.data);
        EXPECT_NE(texto.find(c.linha), std::string::npos) << texto;
        EXPECT_EQ(LinhasZZ(71).size(), static_cast<std::size_t>(c.restam71)) << texto;
        EXPECT_EQ(LinhasZZ(72).size(), static_cast<std::size_t>(c.restam72)) << texto;
        if (c.nome == std::string("societário IFRS")) {
            for (const auto& l : LinhasZZ(72))
                EXPECT_NE(l.find("|LF"), std::string::npos) << l;
        }
        vorn::GarantirSaldosCtbMarcados(con);
        fw::teste::EsperarSaldosCtbIguaisAoRecalculo(con);
        Cancelar("71;72", "2");
        ASSERT_TRUE(LinhasZZ(71).empty());
        ASSERT_TRUE(LinhasZZ(72).empty());
    }
}

// A closed IFRS period is refused and its rows stay.
TEST_F(CancelaZeramentoCtbTest, PeriodoIFRSFechadoRecusa) {
    Lancar(72, 1, 11, 31, "10", "LS");
    Zerar("72", 0);
    Exec("INSERT INTO STATUSEXERCSOCIALCTB (CODIGOEMPRESA, DATAINICIAL, DATAFINAL, SITUACAO, CODIGOUSUARIO, "
         "DATAHORALCTO) VALUES (72, '2024-01-01', '2024-12-31', 3, 1, '2024-01-01 08:00:00')");
    fw::ControleExercicioSocialCtb().Clear();
    const auto texto = Cancelar("72");
    EXPECT_NE(texto.find(std::string(msg::kCancelaZeramentoPeriodoFechado)), std::string::npos) << texto;
    EXPECT_EQ(LinhasZZ(72).size(), 1u);
}

// A company whose posting period refuses the date is skipped with an error line and the next is still
// cancelled; with no company chosen every company is looked at.
TEST_F(CancelaZeramentoCtbTest, PeriodoDoUsuarioPulaAEmpresa) {
    Lancar(71, 1, 11, 31, "10");
    Lancar(72, 1, 11, 31, "10", "LS");
    Zerar("71..72", 0);
    Exec("UPDATE CFGEMPRESACTB SET DATAINICIALLCTOUSU = '2024-01-01', DATAFINALLCTOUSU = '2024-06-30' WHERE "
         "CODIGOEMPRESA = 71");
    Exec("UPDATE CFGEMPRESACTB SET DATAINICIALLCTOUSU = '2024-01-01', DATAFINALLCTOUSU = '2024-12-31' WHERE "
         "CODIGOEMPRESA = 72");
    for (int e : {71, 72})
        fw::TnUtilCtb::NotificarAlteracao(e);
    sessao.GetUsuario().codigo = 5;
    sessao.Direitos().SetControlaDireitos(true);
    const auto texto = Cancelar("");
    EXPECT_EQ(LinhasZZ(71).size(), 1u) << texto;
    EXPECT_TRUE(LinhasZZ(72).empty()) << texto;
    EXPECT_NE(texto.find("Empresa: 0071"), std::string::npos) << texto;
    EXPECT_NE(texto.find("Empresa: 0001"), std::string::npos) << texto;
    EXPECT_NE(texto.find("Foram cancelados 1 lançamentos"), std::string::npos) << texto;
}

// The closing's entries leave with the lines that hang on them.
TEST_F(CancelaZeramentoCtbTest, LinhasDosLancamentosSaemJunto) {
    Lancar(71, 1, 11, 31, "10");
    Zerar("71", 0);
    const auto chave = fw::TnDMSQLDataSet(con).PegarValorCampo(
        "LCTOCTB", "MAX(CHAVELCTOCTB)", "CODIGOEMPRESA = 71 AND CODIGOORIGLCTOCTB = 'ZZ'");
    Exec("INSERT INTO LCTOCTBPARTICIPANTE (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOPARTDEB) VALUES (71, :k, 1)",
         {chave});
    Cancelar("71");
    EXPECT_TRUE(LinhasZZ(71).empty());
    EXPECT_EQ(Contar("LCTOCTBPARTICIPANTE", "CODIGOEMPRESA = 71"), 0);
}

// The head office's pair closes establishments 1 and 3 (no option of its own), establishment 2 its own; rows
// are numbered after the company's last, one two-sided row per balance whatever the entry mode; a company
// without an option gets the engine's error line; the cancellation takes the date's rows only.
TEST_F(CancelaZeramentoCtbTest, MoedaFuncionalParesNumeracaoECancelamento) {
    OpcoesMoeda();
    Configurar(71, "TIPOLCTOCTB = '1'");
    LancarMoeda(1, 11, 31, "100", "20");
    LancarMoeda(2, 11, 31, "100", "30");
    LancarMoeda(3, 41, 11, "50", "9");
    Exec("INSERT INTO ZERAMENTOCTBMOEDA (CODIGOEMPRESA, CHAVEZERAMENTO, CODIGOESTAB, DATAZERAMENTO, "
         "TIPOLANCAMENTO, CONTACTBDEB, CONTACTBCRED, VALORZERAMENTO) VALUES (71, 5, 1, '2023-12-31', 'LN', "
         "11, 232, 1)");
    moedaFuncional = true;
    const auto texto = Textos(Zerar("71..72"));
    EXPECT_NE(texto.find("não é optante pela moeda funcional no período"), std::string::npos) << texto;
    EXPECT_TRUE(LinhasZZ(71).empty());
    EXPECT_EQ(Linhas("SELECT CHAVEZERAMENTO, CODIGOESTAB, CONTACTBDEB, CONTACTBCRED, VALORZERAMENTO, "
                     "CODIGOHISTCTB, COMPLHIST, TIPOLANCAMENTO, CODIGOUSUARIO FROM ZERAMENTOCTBMOEDA WHERE "
                     "DATAZERAMENTO = '2024-12-31'"),
              (std::vector<std::string>{"6|1|31|231|20.00|7|Contrapartida 2024|LN|0|",
                                        "7|3|231|41|9.00|7|Contrapartida 2024|LN|0|",
                                        "8|2|31|231|30.00|7|Contrapartida 2024|LN|0|"}))
        << texto;
    EXPECT_NE(texto.find("Foram criados 3 lançamentos"), std::string::npos) << texto;
    const auto cancelado = Cancelar("71", "0", "1..2", "31/12/2024", true);
    EXPECT_NE(cancelado.find("Foram cancelados 2 lançamentos"), std::string::npos) << cancelado;
    EXPECT_EQ(Contar("ZERAMENTOCTBMOEDA", "CODIGOEMPRESA = 71"), 2);
    Cancelar("71", "0", "", "31/12/2024", true);
    EXPECT_EQ(Contar("ZERAMENTOCTBMOEDA", "CODIGOEMPRESA = 71"), 1);
}

// The rows of earlier closings in the currency count in the balance a closing closes: a second run at the
// date finds nothing left, a later date closes only what came after, and the transfer moves what the closing
// brought to the counterpart.
TEST_F(CancelaZeramentoCtbTest, MoedaFuncionalContaZeramentosAnteriores) {
    OpcoesMoeda();
    LancarMoeda(1, 11, 31, "100", "20");
    LancarMoeda(1, 41, 11, "50", "8");
    moedaFuncional = true;
    const auto primeiro = Textos(Zerar("71"));
    EXPECT_NE(primeiro.find("Foram criados 2 lançamentos"), std::string::npos) << primeiro;
    const auto segundo = Textos(Zerar("71"));
    EXPECT_NE(segundo.find(std::string(msg::kZeramentoSemLancamentos)), std::string::npos) << segundo;
    EXPECT_EQ(Contar("ZERAMENTOCTBMOEDA", "CODIGOEMPRESA = 71"), 2);

    // A closing at mid-year, then entries after it: the year-end closes only the later movement.
    Cancelar("71", "0", "", "31/12/2024", true);
    Zerar("71", 0, "", Data(2024, 6, 30));
    Exec("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
         "CONTACTBCRED, "
         "VALORLCTOCTB, CODIGOMOEDA, VALORLCTOMOEDA, TIPOLANCAMENTO, CODIGOHISTCTB) VALUES (71, :k, 1, "
         "'2024-09-01', 11, 31, 40, 2, 5, 'LN', 7)",
         {ProximaChaveLctoCtb(con, 71)});
    Configurar(71, "GERALCTOAUTO = '1'");
    const auto fim = Textos(Zerar("71"));
    EXPECT_EQ(Linhas("SELECT CONTACTBDEB, CONTACTBCRED, VALORZERAMENTO FROM ZERAMENTOCTBMOEDA WHERE "
                     "DATAZERAMENTO = '2024-12-31'"),
              (std::vector<std::string>{"231|232|17.00|", "31|231|5.00|"}))
        << fim;
}

// Closing then cancelling with the same choices, over a random ledger, gives back every entry, the stored
// balances row for row, the functional-currency rows and the fiscal-year periods. After each closing the
// closed groups are zero at the base date, and cancelling and closing again writes the same rows.
TEST_F(CancelaZeramentoCtbTest, FecharECancelarDevolveOLivro) {
    OpcoesMoeda();
    Configurar(72, "TIPOLCTOCTB = '1', GERALCTOAUTO = '1'");
    Exec("INSERT INTO OPCAOSPEDCTB (CODIGOEMPRESA, DATAOPCAO) VALUES (72, '2020-01-01')");
    Exec("INSERT INTO IMPLSALDOCTB (CODIGOEMPRESA, CODIGOESTAB, CODIGOMOEDA, TIPOLANCAMENTO, CONTACTB, "
         "DATASALDO, NATUREZASALDO, VALORSALDO) VALUES (71, 1, 0, 'LN', 11, '2023-12-31', 1, 500)");
    Exec("INSERT INTO STATUSEXERCSOCIALCTB (CODIGOEMPRESA, DATAINICIAL, SITUACAO, CODIGOUSUARIO, "
         "DATAHORALCTO) VALUES (72, '2024-01-01', 1, 1, '2024-01-01 08:00:00')");
    std::mt19937 gerador(20241231);
    const int contas[] = {11, 31, 32, 391, 41, 231};
    const char* tipos72[] = {"LS", "LF", "LN"};
    const auto sorteio = [&](int n) { return static_cast<int>(gerador() % static_cast<unsigned>(n)); };
    for (int i = 0; i < 60; ++i) {
        const int empresa = 71 + sorteio(2);
        int deb = contas[sorteio(6)], cred = contas[sorteio(6)];
        if (deb == cred) cred = 11 + (deb == 11 ? 220 : 0);
        const auto valor = fmt::format("{}.{:02}", 1 + sorteio(900), sorteio(100));
        const auto valorMoeda = fmt::format("{}.{:02}", 1 + sorteio(200), sorteio(100));
        const int estab = empresa == 71 ? 1 + sorteio(3) : 1 + sorteio(2);
        Exec(fmt::format(
                 "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, "
                 "CONTACTBDEB, CONTACTBCRED, VALORLCTOCTB, CODIGOMOEDA, VALORLCTOMOEDA, "
                 "TIPOLANCAMENTO, CODIGOHISTCTB) VALUES (:e, :k, :s, '2024-{:02}-{:02}', :d, :c, :v, :o, "
                 ":m, :t, 7)",
                 1 + sorteio(12), 1 + sorteio(28)),
             {empresa, ProximaChaveLctoCtb(con, empresa), estab, deb, cred, fw::Decimal::Parse(valor),
              empresa == 71 ? MoedaEstab(estab) : 0, fw::Decimal::Parse(valorMoeda),
              empresa == 71 ? "LN" : tipos72[sorteio(3)]});
    }
    const auto retrato = [&] {
        // As a reader sees them: the monthly and per-history balances left behind are regrouped on reading.
        for (int empresa : {71, 72})
            GarantirSaldosCtb(con, empresa);
        std::map<std::string, std::vector<std::string>> r;
        r["LCTOCTB"] = Linhas("SELECT * FROM LCTOCTB");
        r["SALDOCTB"] = Linhas("SELECT * FROM SALDOCTB");
        for (const char* tabela :
             {"SALDOCTBMENSAL", "SALDOCTBMENSALHIST", "SALDOCTBMOEDA", "SALDOCTBMOEDAMENSAL"})
            r[tabela] = Linhas(fmt::format("SELECT * FROM {}", tabela));
        r["ZERAMENTOCTBMOEDA"] = Linhas("SELECT * FROM ZERAMENTOCTBMOEDA");
        r["STATUSEXERCSOCIALCTB"] =
            Linhas("SELECT CODIGOEMPRESA, DATAINICIAL, DATAFINAL, SITUACAO FROM STATUSEXERCSOCIALCTB");
        return r;
    };
    const auto antes = retrato();
    const char* datas[] = {"30/06/2024", "31/12/2024"};
    const char* estabs[] = {"", "1", "2", "1;3"};
    for (int rodada = 0; rodada < 8; ++rodada) {
        const auto data = datas[sorteio(2)];
        const int tipo = sorteio(3);
        const auto estab = estabs[sorteio(4)];
        moedaFuncional = sorteio(2) == 1;
        SCOPED_TRACE(fmt::format("{} tipo {} estab '{}' moeda {}", data, tipo, estab, moedaFuncional));
        const auto base = fw::Data::Parse(data);
        const auto fechou = Textos(Zerar("71..72", tipo, estab, base));
        EXPECT_NE(fechou.find("Zeramento realizado com sucesso!"), std::string::npos) << fechou;
        // Every closed group is zero at the base date in each book closed; the functional currency closes
        // only company 71, which has an option.
        EXPECT_EQ(ResultadoAberto(71, "LS", estab, base, moedaFuncional), std::vector<std::string>{})
            << fechou;
        for (const char* livro : {"LS", "LF"}) {
            if (moedaFuncional || (tipo != 2 && livro != std::string(tipo == 0 ? "LS" : "LF"))) continue;
            EXPECT_EQ(ResultadoAberto(72, livro, estab, base, false), std::vector<std::string>{})
                << livro << "\n"
                << fechou;
        }
        // Cancelled and closed again, the closing writes the same rows apart from their keys.
        const auto zeramento = LinhasDoZeramento();
        Cancelar("71..72", std::to_string(tipo), estab, data, moedaFuncional);
        Zerar("71..72", tipo, estab, base);
        EXPECT_EQ(LinhasDoZeramento(), zeramento);
        const auto cancelou = Cancelar("71..72", std::to_string(tipo), estab, data, moedaFuncional);
        const auto depois = retrato();
        for (const auto& [tabela, linhas] : antes)
            EXPECT_EQ(depois.at(tabela), linhas) << tabela << "\n" << fechou << "\n" << cancelou;
    }
}

} // namespace
} // namespace vorn
