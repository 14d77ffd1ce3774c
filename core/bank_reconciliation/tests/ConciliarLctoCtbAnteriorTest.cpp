// Bulk reconciliation of earlier entries: open sides up to the limit (a flag never set is open) become "1",
// sides already "1" or "2", later entries, a missing side and other companies stay; the filters pick the side
// whose own account (or establishment, history) is listed; the counts come per side.

#include "core/bank_reconciliation/VornDPConciliarLctoCtbAnterior_U.h"
#include "core/bank_reconciliation/tests/BaseConciliacaoTeste.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"

#include <optional>

namespace vorn {
namespace {

// Runs the bulk reconciliation data module against a small LCTOCTB table and compares the flags it
// leaves behind. The fixture constructor inserts the entries, Executar builds a fresh module,
// fills its parameters and returns its counts and messages, and Flags turns the table into one
// string that the tests compare with a literal or with a copy taken before the run. State is
// shared through the database, so the test that reconciles repeatedly puts the flags back before
// each run.
struct LctoAnterior {
    int empresa;
    long long chave;
    int estab;
    int mes, dia;
    std::optional<int> deb, cred;
    int historico;
    std::optional<const char*> concDeb, concCred;
};

// An empty optional becomes a null Variant, which is how entry 5 gets its missing credit account.
fw::Variant Opcional(std::optional<int> v) {
    return v ? fw::Variant(*v) : fw::Variant();
}
fw::Variant Opcional(std::optional<const char*> v) {
    return v ? fw::Variant(std::string(*v)) : fw::Variant();
}

class ConciliarLctoCtbAnteriorTest : public teste::BaseConciliacaoTeste {
protected:
    ConciliarLctoCtbAnteriorTest() {
        Exec(
            "INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, APELIDOESTAB) VALUES (1, 2, 'Filial', "
            "'ALFA2')");
        // Against a limit of 31 January 2026, entry 3 (10 February) is too late. Entry 2 holds one
        // side "1" and the other "2", entry 7 has a NULL debit flag, and entry 6 repeats entry 1
        // under company 3.
        for (const auto& l : std::vector<LctoAnterior>{
                 {1, 1, 1, 1, 10, 10, 20, 1, "0", "0"},
                 {1, 2, 1, 1, 15, 20, 10, 1, "1", "2"},
                 {1, 3, 1, 2, 10, 10, 20, 1, "0", "0"},
                 {1, 4, 2, 1, 20, 11, 21, 2, "0", "0"},
                 {1, 5, 1, 1, 5, 10, std::nullopt, 1, "0", "0"},
                 {1, 7, 1, 1, 25, 21, 10, 1, std::nullopt, "0"},
                 {3, 6, 1, 1, 10, 10, 20, 1, "0", "0"},
             })
            Exec("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
                 "CONTACTBCRED, VALORLCTOCTB, TRANSCTB, LCTOCONCILDEB, LCTOCONCILCRED, TIPOLANCAMENTO, "
                 "CODIGOHISTCTB) VALUES (:e, :k, :es, :d, :deb, :cred, :v, 0, :cd, :cc, 'LN', :h)",
                 {l.empresa, l.chave, l.estab, fw::Data(2026, l.mes, l.dia), Opcional(l.deb),
                  Opcional(l.cred), fw::Decimal::Parse("10.00"), Opcional(l.concDeb), Opcional(l.concCred),
                  l.historico});
    }
    // Gives key:debit/credit for each entry, with "-" for NULL. The company comes first in the
    // sort but is not printed, so entry 6 of company 3 stands after entry 7.
    std::string Flags() {
        std::string t;
        const auto rs = con.ExecuteQuery("SELECT CODIGOEMPRESA, CHAVELCTOCTB, LCTOCONCILDEB, LCTOCONCILCRED "
                                         "FROM LCTOCTB ORDER BY CODIGOEMPRESA, CHAVELCTOCTB");
        for (const auto& l : rs->Linhas())
            t += fmt::format("{}{}:{}/{}", t.empty() ? "" : " ", l[1].AsString(),
                             l[2].IsNull() ? "-" : l[2].AsString(), l[3].IsNull() ? "-" : l[3].AsString());
        return t;
    }
    struct Execucao {
        TVornDPConciliarLctoCtbAnterior::Contagem contagem;
        std::string mensagens;
    };
    Execucao Executar(const char* data, const char* contas = "", const char* estab = "",
                      const char* hist = "") {
        // The module lives only until this method returns, so Execucao holds the counts and the
        // message text as values, not as references into it.
        auto dono = fw::CriarDMNovo("TVornDPConciliarLctoCtbAnterior");
        auto& p = dynamic_cast<TVornDPConciliarLctoCtbAnterior&>(*dono);
        p.Param("pDataBase").SetValue(data);
        p.Param("pContaCtb").SetValue(contas);
        p.Param("pCodigoEstab").SetValue(estab);
        p.Param("pCodigoHistCtb").SetValue(hist);
        p.Executar();
        return {p.UltimaContagem(), p.ControleMensagem().ParaTexto()};
    }
};

TEST_F(ConciliarLctoCtbAnteriorTest, MarcaOsLadosAbertosConformeOsFiltros) {
    struct Caso {
        const char* nome;
        const char* contas;
        const char* estab;
        const char* hist;
        const char* flags;
        std::int64_t debito, credito;
    };
    // For account 10 the debits of entries 1 and 5 and the credit of entry 7 match, giving 2 and
    // 1. Entry 7's debit is on account 21, so its NULL must survive as "-" instead of turning into
    // "0".
    for (const auto& c : std::vector<Caso>{
             {"sem filtro", "", "", "", "1:1/1 2:1/2 3:0/0 4:1/1 5:1/0 7:1/1 6:0/0", 4, 3},
             {"conta 10", "10", "", "", "1:1/0 2:1/2 3:0/0 4:0/0 5:1/0 7:-/1 6:0/0", 2, 1},
             {"contas 20..21", "20..21", "", "", "1:0/1 2:1/2 3:0/0 4:0/1 5:0/0 7:1/0 6:0/0", 1, 2},
             {"filial 2", "", "2", "", "1:0/0 2:1/2 3:0/0 4:1/1 5:0/0 7:-/0 6:0/0", 1, 1},
             {"histórico 2", "", "", "2", "1:0/0 2:1/2 3:0/0 4:1/1 5:0/0 7:-/0 6:0/0", 1, 1},
         }) {
        SCOPED_TRACE(c.nome);
        // Undoes the previous row's run. Entry 2 is left out because its "1" and "2" must last
        // through the whole loop, and entry 7 then gets its NULL back, which this update has just
        // overwritten.
        Exec("UPDATE LCTOCTB SET LCTOCONCILDEB = '0', LCTOCONCILCRED = '0' WHERE CHAVELCTOCTB <> 2");
        Exec("UPDATE LCTOCTB SET LCTOCONCILDEB = NULL WHERE CHAVELCTOCTB = 7");
        const auto r = Executar("31/01/2026", c.contas, c.estab, c.hist);
        EXPECT_EQ(Flags(), c.flags);
        EXPECT_EQ(r.contagem.debito, c.debito);
        EXPECT_EQ(r.contagem.credito, c.credito);
        EXPECT_NE(r.mensagens.find("Conciliação concluída com sucesso!"), std::string::npos) << r.mensagens;
        // The message gives both sides as one sum: 4 debits and 3 credits without a filter read as
        // 7.
        EXPECT_NE(r.mensagens.find(fmt::format("Foram conciliados {} lançamentos", c.debito + c.credito)),
                  std::string::npos)
            << r.mensagens;
    }
}

TEST_F(ConciliarLctoCtbAnteriorTest, NadaEmAbertoNaoConfirmaSucesso) {
    const auto antes = Flags();
    // This limit is earlier than the first entry, 5 January 2026, so no side qualifies.
    const auto r = Executar("31/12/2025");
    EXPECT_EQ(Flags(), antes);
    EXPECT_EQ(r.contagem.Total(), 0);
    EXPECT_EQ(r.mensagens.find("sucesso"), std::string::npos) << r.mensagens;
    EXPECT_NE(r.mensagens.find("Foram conciliados 0 lançamentos"), std::string::npos) << r.mensagens;
}

TEST_F(ConciliarLctoCtbAnteriorTest, EntradaInvalidaNaoGravaNada) {
    const auto antes = Flags();
    struct Caso {
        const char* empresa;
        const char* data;
        const char* contas;
        const char* campo;
    };
    for (const auto& c : std::vector<Caso>{{"1", "31/01/2026", "10'; delete from LCTOCTB; --", "pContaCtb"},
                                           {"1", "31/01/2026", "abc", "pContaCtb"},
                                           {"1", "", "", "pDataBase"},
                                           {"0", "31/01/2026", "", ""}}) {
        SCOPED_TRACE(c.contas);
        // The active company comes from the session rather than from a parameter, so it is set for
        // each row before the module is created.
        sessao.GetGlobais().Gravar("gCodigoEmpresaAtiva", c.empresa);
        try {
            Executar(c.data, c.contas);
            ADD_FAILURE() << "aceito";
        } catch (const fw::EnParam& e) {
            // A bad parameter must be reported under its own name, while the row with company 0
            // expects a general fw::ENError.
            EXPECT_EQ(e.Item(), c.campo) << e.what();
        } catch (const fw::ENError& e) {
            EXPECT_STREQ(c.campo, "") << e.what();
        }
        EXPECT_EQ(Flags(), antes);
    }
}

} // namespace
} // namespace vorn
