/*
 * Seeds a database with two small companies, runs the closing engine on them and reads back what
 * it wrote. A test changes the seeded setup with Configurar, posts entries with Lancar, then calls
 * Zerar, which returns the run's messages. LinhasZZ and Saldo query the entry table itself, so
 * they check the stored rows and not the engine's own account of them. These helpers share the one
 * connection in con, so setup and entries must be in place before Zerar runs.
 */
#pragma once
// The year-end closing's test companies: 71 and 72 (72 adopts IFRS from 2020), establishments 1 and 2, the
// fiscal year 2024, groups 3 (revenue, credit) and 4 (expenses, debit) closed against 2.3.01, profit 2.3.02
// and loss 2.3.03; and the runs and reads the closing's tests share.

#include "core/closing_groups/closing/MensagensZeramentoCtb.h"
#include "core/closing_groups/closing/VornZeramentoLctoCtbMoedaFuncional_U.h"
#include "core/closing_groups/closing/VornZeramentoLctoCtbMoedaNacional_U.h"
#include "entries/journal/ChaveLctoCtb.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/base/Texto.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/ControleMensagem.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "framework/siblings/DemoIrmaos.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/DemoTeste.h"
#include "tests/support/SaldosCtbTeste.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace vorn::teste_zeramento {

using fw::Data;
using fw::Variant;

// Last day of the seeded fiscal year. LinhasZZ and Saldo use this date even when Zerar was given
// another base, so they do not fit a run closed on, say, 30/06.
const Data kBaseZeramento(2024, 12, 31);

// Companies 71 and 72 (72 adopts IFRS from 2020), establishments 1 and 2, the fiscal year 2024, groups 3
// (revenue, credit) and 4 (expenses, debit) closed against 2.3.01, profit 2.3.02 and loss 2.3.03.
class ZeramentoCtbFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // Tests cast sessao.Dialogos() to this scripted type to queue answers and count questions;
        // with another type the reference cast would throw.
        sessao.SetDialogos(std::make_unique<fw::DialogosRoteirizados>());
        // Clears these codes first so that the inserts below cannot meet rows already holding
        // them.
        con.ExecuteDirect("DELETE FROM HISTORICOCTB WHERE CODIGOHISTCTB IN (7, 8, 9)");
        con.ExecuteDirect("INSERT INTO HISTORICOCTB (CODIGOHISTCTB, DESCRHISTCTB, STATUS) VALUES "
                          "(7, 'Zeramento', 0), (8, 'Encerramento', 0), (9, 'Transferencia', 0)");
        for (int empresa : {71, 72})
            CriarEmpresa(empresa);
        // The IFRS option is what separates the two companies: asked for both balance kinds
        // (tipoSaldo 2), 72 gets an LF pass and an LS pass, while 71 gets a single LN pass.
        con.ExecuteDirect("INSERT INTO OPCAOIFRS (CODIGOEMPRESA, DATAOPCAO) VALUES (72, '2020-01-01')");
        con.ExecuteDirect("INSERT INTO OPCAOIFRSMODELO (CODIGOEMPRESA, DATAINICIAL, DATAFINAL, MODELOADOCAO) "
                          "VALUES (72, '2020-01-01', '2030-12-31', 1)");
    }

    void Exec(std::string_view sql, const fw::Valores& v = {}) { fw::ExecutarSQLDireto(con, sql, v); }

    void CriarEmpresa(int e) {
        Exec("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (:e, :n)",
             {e, fmt::format("Empresa {}", e)});
        Exec("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB) VALUES (:e, 1), (:e, 2)", {e});
        Exec("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC) VALUES "
             "(:e, '2024-01-01', '2024-12-31')",
             {e});
        // 1 marks a debit group and -1 a credit group, so revenue (3) is -1 and expenses (4) is 1.
        // The side each closing row takes depends on this.
        Exec("INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, NATURGRUPO1, NATURGRUPO2, NATURGRUPO3, NATURGRUPO4) "
             "VALUES (:e, 1, -1, -1, 1)",
             {e});
        // Type 1 accounts are the headings and type 2 the ones that take entries. 391 lies inside
        // group 3 so that a test can name it as counterpart and be refused, since that group is
        // itself closed.
        const struct {
            int conta;
            const char* classif;
            int tipo;
            const char* descr;
        } contas[] = {{1, "1", 1, "Ativo"},
                      {11, "1.01", 2, "Caixa"},
                      {2, "2", 1, "Passivo"},
                      {230, "2.3", 1, "Resultado"},
                      {231, "2.3.01", 2, "Apuracao"},
                      {232, "2.3.02", 2, "Lucros"},
                      {233, "2.3.03", 2, "Prejuizos"},
                      {3, "3", 1, "Receitas"},
                      {31, "3.01", 2, "Vendas"},
                      {32, "3.02", 2, "Servicos"},
                      {39, "3.9", 1, "Outras"},
                      {391, "3.9.01", 2, "Apuracao 3"},
                      {4, "4", 1, "Despesas"},
                      {41, "4.01", 2, "Aluguel"}};
        // The nickname is built from the account number, so a template with [ApeCon] gives "AP31"
        // for account 31.
        for (const auto& c : contas)
            Exec("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA, DESCRCONTA, "
                 "APELIDOCONTA, TIPOCONTROLECONTABIL) VALUES (:e, :c, :k, :t, :d, :a, 'LN')",
                 {e, c.conta, c.classif, c.tipo, c.descr, fmt::format("AP{}", c.conta)});
        // Type 1 names the profit account and type 2 the loss account. The transfer needs both,
        // and removing either one stops the closing with its own message.
        Exec("INSERT INTO DEFPLANOESPEC (CODIGOEMPRESA, TIPOCONTA, CONTACTB, CODIGOHISTCTBDEB, "
             "CODIGOHISTCTBCRED) VALUES (:e, 1, 232, 9, 9), (:e, 2, 233, 9, 9)",
             {e});
        // Starts in double entry ('2') with the transfer off. History 7 goes on the counterpart
        // row and 8 on the account's own row, which exists only in single entry ('1').
        Exec(
            "INSERT INTO CFGZERAMENTOCTB (CODIGOEMPRESA, TIPOLCTOCTB, CONTACTBCONPART, CODIGOHISTCTBCONPART, "
            "COMPLHISTCONPART, CODIGOHISTCTBCONREST, COMPLHISTCONREST, ZERAGRUPO3, ZERAGRUPO4, GERALCTOAUTO) "
            "VALUES (:e, '2', 231, 7, 'Contrapartida', 8, 'Conta', '1', '1', '0')",
            {e});
    }

    // The date is fixed at 10/06/2024, inside the year and before either base date the tests use.
    // The amount is text parsed to a decimal, so no binary rounding enters the expected totals.
    void Lancar(int empresa, int estab, int deb, int cred, const char* valor, const char* tipo = "LN") {
        Exec("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
             "CONTACTBCRED, VALORLCTOCTB, TIPOLANCAMENTO, CODIGOHISTCTB) VALUES (:e, :k, :s, '2024-06-10', "
             ":d, :c, :v, :t, 7)",
             {empresa, ProximaChaveLctoCtb(con, empresa), estab, deb, cred, fw::Decimal::Parse(valor), tipo});
    }

    // The text goes straight into SET, so it may carry several columns separated by commas. It
    // updates the row made by CriarEmpresa and does nothing if that row was deleted.
    void Configurar(int empresa, std::string_view colunaValor) {
        Exec(fmt::format("UPDATE CFGZERAMENTOCTB SET {} WHERE CODIGOEMPRESA = :e", colunaValor), {empresa});
    }

    // The database refuses any entry row naming the account.
    void RecusarConta(int conta) {
        // Call it once per database, as the trigger name is fixed, and after posting the account's
        // own entries, which it would refuse too. A single-entry row with a null side still
        // passes, because a null comparison does not count as true.
        if (con.GetDialeto() == fw::Dialeto::PostgreSQL) {
            Exec(fmt::format(
                "CREATE FUNCTION ZERA_RECUSA() RETURNS trigger AS $$ BEGIN IF NEW.CONTACTBDEB = {0} "
                "OR NEW.CONTACTBCRED = {0} THEN RAISE EXCEPTION 'recusada'; END IF; RETURN NEW; END; "
                "$$ LANGUAGE plpgsql",
                conta));
            Exec("CREATE TRIGGER TG_ZERA_RECUSA BEFORE INSERT ON LCTOCTB FOR EACH ROW EXECUTE FUNCTION "
                 "ZERA_RECUSA()");
        } else {
            Exec(fmt::format(
                "CREATE TRIGGER TG_ZERA_RECUSA BEFORE INSERT ON LCTOCTB WHEN NEW.CONTACTBDEB = {0} OR "
                "NEW.CONTACTBCRED = {0} BEGIN SELECT RAISE(ABORT, 'recusada'); END",
                conta));
        }
    }

    fw::TnControleMensagem Zerar(const std::string& empresas, int tipoSaldo = 0,
                                 const std::string& estab = {}, Data base = kBaseZeramento) {
        // Declared before the engine, which keeps a pointer to it, so that it is destroyed after
        // the engine.
        fw::TnControleMensagem mensagens;
        std::unique_ptr<TVornZeramentoLctoCtbBase> motor;
        if (moedaFuncional)
            motor = std::make_unique<TVornZeramentoLctoCtbMoedaFuncional>(sessao);
        else
            motor = std::make_unique<TVornZeramentoLctoCtbMoedaNacional>(sessao);
        auto& z = *motor;
        z.FEmpresas = empresas;
        z.FCodigoEstab = estab;
        z.FDataBase = base;
        z.FComplHistCtb = "2024";
        z.FTipoSaldoCtb = tipoSaldo;
        z.FMsgTreeLista = &mensagens;
        // If Executar throws, Confirmar is not reached. Some tests hold an outer transaction
        // around this one and undo it to reset the data between cases.
        fw::Transacao t(con);
        z.Executar();
        t.Confirmar();
        return mensagens;
    }

    // "estab|deb|cred|value|history|complement|type" of the closing rows, by key.
    std::vector<std::string> LinhasZZ(int empresa) {
        std::vector<std::string> r;
        const auto rs = fw::ExecutarSQL(
            con,
            "SELECT CODIGOESTAB, CONTACTBDEB, CONTACTBCRED, VALORLCTOCTB, CODIGOHISTCTB, COMPLHIST, "
            "TIPOLANCAMENTO FROM LCTOCTB WHERE CODIGOEMPRESA = :e AND CODIGOORIGLCTOCTB = 'ZZ' AND "
            "DATALCTOCTB = :d ORDER BY CHAVELCTOCTB",
            {empresa, kBaseZeramento});
        for (const auto& l : rs->Linhas()) {
            std::string t;
            for (std::size_t i = 0; i < l.size(); ++i) {
                // The null test comes first, so an empty side shows as "-". Column 3 is the
                // amount, written without a thousands separator: a single-entry counterpart reads
                // 1|-|231|1000,00|7|Contrapartida 2024|LN.
                const auto texto = l[i].IsNull() ? std::string("-")
                                   : i == 3      ? l[i].AsDecimal().ToStringBR(2, false)
                                                 : l[i].AsString();
                t += (i ? "|" : "") + texto;
            }
            r.push_back(t);
        }
        return r;
    }

    // The balance of an account at the base date, debit minus credit, from the entries.
    fw::Decimal Saldo(int empresa, int conta, const char* tipo = nullptr) {
        const std::string filtroTipo = tipo ? fmt::format(" AND TIPOLANCAMENTO = '{}'", tipo) : "";
        // Adds up all establishments, closing rows included. With 500 of revenue and 120 of
        // expenses closed, account 231 is credited 500 and debited 120, giving -380; a profit is
        // therefore negative.
        const auto v = fw::TnDMSQLDataSet(con).PegarValorCampo(
            "LCTOCTB",
            "SUM(CASE WHEN CONTACTBDEB = :c1 THEN VALORLCTOCTB ELSE 0 END) - "
            "SUM(CASE WHEN CONTACTBCRED = :c2 THEN VALORLCTOCTB ELSE 0 END)",
            "CODIGOEMPRESA = :e AND DATALCTOCTB <= :d" + filtroTipo, {conta, conta, empresa, kBaseZeramento});
        // SUM over no rows gives null, which counts as a zero balance.
        return v.IsNull() ? fw::Decimal() : v.AsDecimal();
    }

    static std::string Textos(const fw::TnControleMensagem& m) { return m.ParaTexto(); }

    // The variant Zerar runs.
    bool moedaFuncional = false;
    // The order of these members matters: the session needs the database's connection, and the
    // scope and con both refer to the session. Members are built top down and destroyed in
    // reverse.
    fw::teste::BancoTeste banco{fw::teste::comEsquema, fw::teste::PreparoDemoIrmaos()};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
};

} // namespace vorn::teste_zeramento
