// Statement/entry relations: the register's duplicate, the copy of the older description rules, the
// replication to other accounts, and the re-keying of a table made with the old key.

#include "core/bank_reconciliation/MensagensConciliacao.h"
#include "core/bank_reconciliation/VornDPRelacaoExtratoLcto_U.h"
#include "core/bank_reconciliation/tests/BaseConciliacaoTeste.h"
#include "framework/db/Esquema.h"
#include "framework/dm/TnDMPowerParam.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>
namespace vorn {
namespace {

// Adds to the base fixture a way to seed the old description rules, a readable image of the
// relation table and the creation of a process by class name. The tests compare whole lists of
// rows, so an extra or missing row fails as surely as a wrong value.
class RelacaoExtratoTest : public teste::BaseConciliacaoTeste {
protected:
    // Writes one old rule for company 1. A missing counterpart is bound as a null Variant, so a
    // rule can hold a debit account, a credit account, both or neither.
    void Regra(int conta, int historico, const char* descricao, int avaliar, std::optional<int> deb,
               std::optional<int> cred) {
        Exec(
            "INSERT INTO CONCBANCDEFCOMPL (CODIGOEMPRESA, CONTACTB, CODIGOHISTCTB, DESCRBANCO, AVALIARDESCR, "
            "CONTACTBCPARTDEB, CONTACTBCPARTCRED) VALUES (1, :c, :h, :d, :a, :deb, :cred)",
            {conta, historico, std::string(descricao), avaliar, deb ? fw::Variant(*deb) : fw::Variant(),
             cred ? fw::Variant(*cred) : fw::Variant()});
    }
    // Gives one text per row, as account|description|history|counterpart|AVALIARDESCR, sorted by
    // account and then description. Expected lists must follow that order, not the order of
    // insertion. The company is not part of the text.
    std::vector<std::string> Relacoes() {
        const auto rs =
            con.ExecuteQuery("SELECT CONTACTB, DESCRICAOBANCARIA, CODIGOHISTCTB, CONTACTBCPART, "
                             "AVALIARDESCR FROM RELACAOEXTRATOLCTO ORDER BY CONTACTB, DESCRICAOBANCARIA");
        std::vector<std::string> v;
        for (std::size_t i = 0; i < rs->RecordCount(); ++i)
            v.push_back(fmt::format("{}|{}|{}|{}|{}", rs->Valor(i, 0).AsString(), rs->Valor(i, 1).AsString(),
                                    rs->Valor(i, 2).AsString(), rs->Valor(i, 3).AsString(),
                                    rs->Valor(i, 4).AsString()));
        return v;
    }
    std::string Mensagens(fw::TnDMPowerParam& p) { return p.ControleMensagem().ParaTexto(); }
    // The module belongs to the caller's pointer, so the returned reference must not outlive it.
    // The cast is to a reference: a class that is not a TnDMPowerParam throws std::bad_cast here
    // instead of giving a null pointer.
    fw::TnDMPowerParam& Processo(fw::PtrDM& dono, const char* classe) {
        dono = fw::CriarDMNovo(classe);
        return dynamic_cast<fw::TnDMPowerParam&>(*dono);
    }
};

TEST_F(RelacaoExtratoTest, RelacaoRepetidaRecusadaEEdicaoAceita) {
    fw::PtrDM dono;
    auto& dm = Abrir(dono, "TVornDMRELACAOEXTRATOLCTO");
    const Campos relacao{{"CODIGOEMPRESA", fw::Variant(1)},  {"CONTACTB", fw::Variant(10)},
                         {"CODIGOHISTCTB", fw::Variant(1)},  {"DESCRICAOBANCARIA", fw::Variant("TARIFA")},
                         {"CONTACTBCPART", fw::Variant(20)}, {"AVALIARDESCR", fw::Variant(1)}};
    EXPECT_EQ(Gravar(dm, relacao).second, teste::kAceito);
    EXPECT_EQ(Gravar(dm, relacao).second, msg::VornSRelacaoExtratoRepetida);
    // The edit is made on the current record, so the cursor goes to the stored row first. Account
    // and description stay as they are, and the row must not be taken for a duplicate of itself.
    dm.CDS().First();
    EXPECT_EQ(
        Gravar(dm, {{"CODIGOHISTCTB", fw::Variant(2)}, {"CONTACTBCPART", fw::Variant(21)}}, true).second,
        teste::kAceito);
    EXPECT_EQ(Relacoes(), (std::vector<std::string>{"10|TARIFA|2|21|1"}));
}

// A synthetic counterpart is refused on its field, new or edited: the entries made from the relation would
// fail on it later.
TEST_F(RelacaoExtratoTest, ContrapartidaSinteticaRecusadaNoCampo) {
    fw::PtrDM dono;
    auto& dm = Abrir(dono, "TVornDMRELACAOEXTRATOLCTO");
    const Campos sintetica{{"CODIGOEMPRESA", fw::Variant(1)}, {"CONTACTB", fw::Variant(10)},
                           {"CODIGOHISTCTB", fw::Variant(1)}, {"DESCRICAOBANCARIA", fw::Variant("TARIFA")},
                           {"CONTACTBCPART", fw::Variant(1)}, {"AVALIARDESCR", fw::Variant(1)}};
    // Gravar answers with a field and a message. Both are compared, because the refusal has to
    // point at CONTACTBCPART and not just carry the right text.
    EXPECT_EQ(Gravar(dm, sintetica),
              (std::pair<std::string, std::string>{"CONTACTBCPART",
                                                   std::string(msg::VornSContaContrapartidaSintetica)}));
    EXPECT_TRUE(Relacoes().empty());
    auto analitica = sintetica;
    // Position 4 is CONTACTBCPART in the list above; reordering that list would change another
    // value here.
    analitica[4].second = fw::Variant(20);
    EXPECT_EQ(Gravar(dm, analitica).second, teste::kAceito);
    dm.CDS().First();
    EXPECT_EQ(Gravar(dm, {{"CONTACTBCPART", fw::Variant(1)}}, true).first, "CONTACTBCPART");
    EXPECT_EQ(Relacoes(), (std::vector<std::string>{"10|TARIFA|1|20|1"}));
}

// Rules differing only in case make one relation (a partial rule before an exact one); a debit
// counterpart equal to the account gives the credit one; a second copy writes nothing and ignores all.
TEST_F(RelacaoExtratoTest, CopiaDasDescricoesAntigas) {
    // The first two rules both become TARIFA of account 10, and the second is the one expected to
    // survive, with history 2, counterpart 21 and AVALIARDESCR 2. Four rules therefore give three
    // copies and one ignored.
    Regra(10, 1, "Tarifa", 1, 20, std::nullopt);
    Regra(10, 2, "TARIFA", 2, 21, std::nullopt);
    // The debit account is 10, the rule's own account, so the relation must take 21 from the
    // credit side. The rule after it has no debit at all and gives its credit account, 20.
    Regra(10, 1, "Juros", 1, 10, 21);
    Regra(11, 1, "Tarifa", 1, std::nullopt, 20);
    fw::Transacao t(con);
    const auto primeira = CopiarDescricoesParaRelacoes(con, 1);
    t.Confirmar();
    EXPECT_EQ(primeira.copiados, 3);
    EXPECT_EQ(primeira.ignorados, 1);
    EXPECT_EQ(Relacoes(),
              (std::vector<std::string>{"10|JUROS|1|21|1", "10|TARIFA|2|21|2", "11|TARIFA|1|20|1"}));

    // The second pass goes through the process, which reports by message instead of returned
    // counts. The four ignored rules are the three now stored and the one that had already lost
    // its place the first time.
    fw::PtrDM dono;
    auto& p = Processo(dono, "TVornDPRelacaoExtratoLcto");
    p.Param("pCodigoEmpresa").SetValue("1");
    p.Executar();
    const auto texto = Mensagens(p);
    EXPECT_NE(texto.find("Quantidade de Registros copiados: 0"), std::string::npos) << texto;
    EXPECT_NE(texto.find("Quantidade de Registros ignorados: 4"), std::string::npos) << texto;
    EXPECT_NE(texto.find("Cópia das descrições bancárias realizada com sucesso."), std::string::npos)
        << texto;
}

TEST_F(RelacaoExtratoTest, ReplicarParaOutrasContas) {
    // Account 11 starts with its own TARIFA, holding history 2 and counterpart 21 where account 10
    // has 1 and 20, so an overwrite would show in the final comparison.
    Exec("INSERT INTO RELACAOEXTRATOLCTO (CODIGOEMPRESA, CONTACTB, CODIGOHISTCTB, DESCRICAOBANCARIA, "
         "AVALIARDESCR, "
         "CONTACTBCPART) VALUES (1, 10, 1, 'TARIFA', 1, 20), (1, 10, 2, 'JUROS', 2, 21), (1, 11, 2, "
         "'TARIFA', 1, 21)");
    // Each call makes a new module, so the text searched below holds the messages of one run.
    const auto replicar = [&](const char* destinos) {
        fw::PtrDM dono;
        auto& p = Processo(dono, "TVornDPReplicarConfiguracaoRelacaoExtratoLcto");
        p.Param("pCodigoEmpresa").SetValue("1");
        p.Param("pContaCtbOrigem").SetValue("10");
        p.Param("pContaCtbDestino").SetValue(destinos);
        p.Executar();
        return Mensagens(p);
    };
    // The origin itself adds nothing; account 11 keeps its own TARIFA.
    auto texto = replicar("10..11");
    EXPECT_NE(texto.find("Foi criado 1 novo registro"), std::string::npos) << texto;
    // Accounts 10 and 11 are complete by now, so the two new rows are JUROS and TARIFA of account
    // 20. The run after this one finds nothing left to create.
    texto = replicar("10;11;20");
    EXPECT_NE(texto.find("Foram criados 2 novos registros"), std::string::npos) << texto;
    texto = replicar("11;20");
    EXPECT_NE(texto.find("Nenhum registro foi gerado!"), std::string::npos) << texto;
    EXPECT_EQ(Relacoes(),
              (std::vector<std::string>{"10|JUROS|2|21|2", "10|TARIFA|1|20|1", "11|JUROS|2|21|2",
                                        "11|TARIFA|2|21|1", "20|JUROS|2|21|2", "20|TARIFA|1|20|1"}));
    // A selection outside the grammar is refused as it is typed; nothing runs.
    fw::PtrDM dono;
    auto& p = Processo(dono, "TVornDPReplicarConfiguracaoRelacaoExtratoLcto");
    EXPECT_ANY_THROW(p.Param("pContaCtbDestino").SetValue("11'; DROP TABLE X"));
    EXPECT_EQ(Relacoes().size(), 6U);
}

// A database made with the old key (company, relation number): the upgrade keeps every row, moving those that
// fill the new key and leaving the others in the kept table.
TEST(RelacaoExtratoMigracao, ChaveAntigaTrocadaSemPerderLinhas) {
    fw::teste::BancoTeste banco;
    auto con = banco.Conectar();
    // Account and description may be null in this table because the old key does not include them;
    // the new key cannot hold such a row.
    con->ExecuteDirect(
        "CREATE TABLE RELACAOEXTRATOLCTO (CODIGOEMPRESA SMALLINT NOT NULL, CODIGORELACAO INTEGER NOT "
        "NULL, CONTACTBCPART BIGINT, CONTACTB BIGINT, CODIGOHISTCTB SMALLINT, DESCRICAOBANCARIA "
        "VARCHAR(300), AVALIARDESCR SMALLINT, CONSTRAINT PKRELACAOEXTRATOLCTO PRIMARY KEY "
        "(CODIGOEMPRESA, CODIGORELACAO))");
    // Relations 1 and 2 of company 1 share account 10 and TARIFA, so one moves and the other stays
    // behind. Relation 4 has no account and cannot enter the new key. Company 2 repeats an account
    // and description without conflict, since the company is part of the key. Three rows move and
    // two are kept.
    con->ExecuteDirect(
        "INSERT INTO RELACAOEXTRATOLCTO VALUES (1, 1, 20, 10, 1, 'TARIFA', 1), (1, 2, 21, 10, 2, "
        "'TARIFA', 2), (1, 3, 21, 10, 1, 'JUROS', 1), (2, 1, 20, 10, 1, 'TARIFA', 1), (1, 4, 20, "
        "NULL, 1, 'SEM CONTA', 1)");
    std::vector<std::string> log;
    const auto tabela = *fw::RegistroEsquema::Instancia().Achar("RELACAOEXTRATOLCTO");
    fw::GarantirEsquema(*con, {tabela}, [&](const std::string& l) { log.push_back(l); });
    // Nulls come out as a dash, so they cannot be mistaken for empty text in the comparisons.
    const auto linhas = [&](const char* sql) {
        const auto rs = con->ExecuteQuery(sql);
        std::vector<std::string> v;
        for (std::size_t i = 0; i < rs->RecordCount(); ++i) {
            std::string l;
            for (std::size_t c = 0; c < rs->QtdColunas(); ++c)
                l += (c ? "|" : "") +
                     (rs->Valor(i, c).IsNull() ? std::string("-") : rs->Valor(i, c).AsString());
            v.push_back(l);
        }
        return v;
    };
    EXPECT_EQ(linhas("SELECT CODIGOEMPRESA, CONTACTB, DESCRICAOBANCARIA, CODIGOHISTCTB, CONTACTBCPART FROM "
                     "RELACAOEXTRATOLCTO ORDER BY 1, 2, 3"),
              (std::vector<std::string>{"1|10|JUROS|1|21", "1|10|TARIFA|1|20", "2|10|TARIFA|1|20"}));
    // The kept table still has CODIGORELACAO, which tells the rows left behind apart: 2 is the
    // duplicate and 4 the one without an account.
    EXPECT_EQ(linhas("SELECT CODIGOEMPRESA, CODIGORELACAO FROM RELACAOEXTRATOLCTOANTIGA ORDER BY 1, 2"),
              (std::vector<std::string>{"1|2", "1|4"}));
    EXPECT_NE(std::find_if(log.begin(), log.end(),
                           [](const std::string& l) {
                               return l.find("mantida(s) em RELACAOEXTRATOLCTOANTIGA") != std::string::npos;
                           }),
              log.end());
    // The new key holds, and a second upgrade changes nothing.
    EXPECT_THROW(con->ExecuteDirect(
                     "INSERT INTO RELACAOEXTRATOLCTO (CODIGOEMPRESA, CONTACTB, CODIGOHISTCTB, "
                     "DESCRICAOBANCARIA, AVALIARDESCR, CONTACTBCPART) VALUES (1, 10, 2, 'JUROS', 1, 20)"),
                 std::exception);
    // The upgrade runs again with no log callback. Counts of 3 and 2 show that it neither moves a
    // row twice nor drops the kept ones.
    fw::GarantirEsquema(*con, {tabela});
    EXPECT_EQ(linhas("SELECT COUNT(*) FROM RELACAOEXTRATOLCTO"), (std::vector<std::string>{"3"}));
    EXPECT_EQ(linhas("SELECT COUNT(*) FROM RELACAOEXTRATOLCTOANTIGA"), (std::vector<std::string>{"2"}));
}

} // namespace
} // namespace vorn
