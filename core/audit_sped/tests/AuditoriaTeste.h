/*
 * Runs the accounting audit against data described as SQL text and compares its result rows as
 * strings. Rodar takes the cases one by one: Empresa lays the base rows, the case's own statements
 * add to them, Auditoria creates the data module and sets its parameters, and Linhas turns the
 * result into text. The builders Lcto, Ger, OpcaoCab and OpcaoDet only return SQL with {e} still
 * in it; Com must fill in the company before anything is executed. The fixture's session is shared
 * by the cases of a test, and dm_ holds just the latest audit.
 */
#pragma once
// The audit's check tests: each case keeps its data under a company of its own (the "{e}" of its SQL) with
// one establishment, cost centres on and a small chart, runs the audit for that company and lists its rows
// as "Titulo|Indice|ChaveLcto|Descricao" in the audit's order.

#include "core/audit_sped/VornDPAuditoriaContabil_U.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Esquema.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorn::teste {

using LinhasAuditoria = std::vector<std::string>;

// Cases are written with designated initialisers, which C++ accepts only in declaration order, so
// moving a field here breaks the test files.
struct CasoAuditoria {
    std::string nome;
    std::vector<std::string> sql;
    // Check codes separated by semicolons, such as "20;21;23;24;30".
    std::string codigos;
    // May contain {e} as well; Rodar fills it in before comparing.
    LinhasAuditoria esperado;
    // The period is in dd/mm/yyyy, unlike the ISO dates of the SQL, and is not passed on when
    // digitacao is set.
    std::string dataInicial = "01/01/2025";
    std::string dataFinal = "31/12/2025";
    std::string plano;
    // Entry-typing review: the typing window of 10/01/2025, user 7.
    bool digitacao = false;
};

class AuditoriaTeste : public ::testing::Test {
protected:
    // Chart: 1 "1" and 10 "1.1" synthetic; 11 "1.1.01" Caixa, 12 "1.1.02" Bancos analytic; 20 "2" synthetic;
    // 21 "2.1.01" Fornecedores analytic. Cost centres: 1 "1" synthetic, 2 "1.01" and 3 "1.02" analytic.
    void Empresa(int e) {
        auto& con = sessao.GetConexao();
        // The company row goes in first because the rows after it refer to its code. A case may
        // then change these rows with UPDATE, for instance to switch cost centres off.
        const std::vector<std::string> base{
            "INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES ({e}, 'Empresa {e}')",
            "INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB) VALUES ({e}, 1, 'Matriz')",
            "INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, UTILCENTROCUSTO) VALUES ({e}, '1')",
            "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) VALUES "
            "({e}, 1, 1, '1', 'Ativo'), ({e}, 10, 1, '1.1', 'Circulante'), ({e}, 11, 2, '1.1.01', 'Caixa'), "
            "({e}, 12, 2, '1.1.02', 'Bancos'), ({e}, 20, 1, '2', 'Passivo'), "
            "({e}, 21, 2, '2.1.01', 'Fornecedores')",
            "INSERT INTO CENTROCUSTO (CODIGOEMPRESA, CODIGOCENTROCUSTO, TIPOCENTROCUSTO, CLASSIFCENTROCUSTO, "
            "DESCRCENTROCUSTO) VALUES ({e}, 1, 1, '1', 'Geral'), ({e}, 2, 2, '1.01', 'Vendas'), "
            "({e}, 3, 2, '1.02', 'Fábrica')"};
        for (const auto& sql : base)
            con.ExecuteDirect(Com(sql, e));
    }
    static std::string Com(std::string sql, int e) {
        // The search resumes where the number was written; digits cannot form a new {e}, so the
        // loop ends. With e = 4, "({e}, {e}1" becomes "(4, 41".
        for (auto pos = sql.find("{e}"); pos != std::string::npos; pos = sql.find("{e}", pos))
            sql.replace(pos, 3, std::to_string(e));
        return sql;
    }
    // An entry of 2025: date "mm-dd", debit and credit accounts ("null" for none), value, transaction.
    static std::string Lcto(int chave, const std::string& data, const std::string& deb,
                            const std::string& cred, const std::string& valor,
                            const std::string& trans = "null", const std::string& origem = "LC",
                            const std::string& tipo = "LN") {
        // The doubled braces survive fmt as a plain {e} for Com. Accounts, value and transaction
        // go in unquoted, so "null" becomes a real SQL null. User 7 and the 10:00 stamp put a new
        // entry inside the typing review's window unless the case changes them.
        return fmt::format(
            "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, "
            "TIPOLANCAMENTO, CODIGOORIGLCTOCTB, CONTACTBDEB, CONTACTBCRED, VALORLCTOCTB, "
            "CODIGOUSUARIO, DATAHORALCTOCTB, TRANSCTB) VALUES ({{e}}, {}, 1, '2025-{}', '{}', '{}', "
            "{}, {}, {}, 7, '2025-01-10 10:00:00', {})",
            chave, data, tipo, origem, deb, cred, valor, trans);
    }
    // One line of an entry's cost-centre split; natureza is 1 for debit and -1 for credit. The
    // date does not follow the entry's, so an entry outside 10/01 needs it passed here too.
    static std::string Ger(int chave, int natureza, int conta, int centro, const std::string& valor,
                           const std::string& data = "01-10") {
        return fmt::format(
            "INSERT INTO LCTOGER (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOCENTROCUSTO, NATURLCTOCTB, "
            "CONTACTB, DATALCTOCTB, VALORLCTOGER) VALUES ({{e}}, {}, {}, {}, {}, '2025-{}', {})",
            chave, centro, natureza, conta, data, valor);
    }

    // A SPED ECD option detail of establishment 1 (its header apart, OpcaoCab): option date, bookkeeping
    // period and the flags the checks read.
    static std::string OpcaoCab(const std::string& data) {
        return fmt::format(
            "INSERT INTO OPCAOSPEDCTB (CODIGOEMPRESA, DATAOPCAO, TIPOESCRITURACAO) VALUES ({{e}}, "
            "'{}', 1)",
            data);
    }
    struct Opcao {
        std::string data;
        std::string inicio;
        std::string fim;
        std::string particip = "0";
        std::string centro = "0";
        std::string mudanca = "0";
        // The one flag that starts switched on, so check 23 stays quiet unless a case sets "0".
        std::string planoRef = "1";
        int livro = 1;
        int estab = 1;
    };
    static std::string OpcaoDet(const Opcao& o) {
        // TIPOESCRITURACAO is 1 here as in OpcaoCab, and the option date must be the same in both
        // for the detail to match its header.
        return fmt::format(
            "INSERT INTO OPCAOSPEDCTBDET (CODIGOEMPRESA, DATAOPCAO, CODIGOESTAB, TIPOESCRITURACAO, "
            "FORMAESCRITURACAO, DATAINIGER, DATAFIMGER, PERIODODEMONSTR, FORMAGERACAODRE, "
            "UTILIZACADPARTICIP, "
            "UTILIZACENTCUSTO, HOUVEMUDANCAPLANOCONTA, HOUVEMUDANCASOCSIMPLES, UTILIZARELPLANOREF, "
            "CONTADORRESPSPED, BLOQUEARLCTO, NUMORDESCRITDIAGER) VALUES ({{e}}, '{}', {}, 1, 'G', '{}', "
            "'{}', 1, 1, "
            "'{}', '{}', '{}', '0', '{}', 1, '0', {})",
            o.data, o.estab, o.inicio, o.fim, o.particip, o.centro, o.mudanca, o.planoRef, o.livro);
    }

    fw::TnDMPowerParam& Auditoria(int e, const CasoAuditoria& caso) {
        // The module is kept in dm_ because a reference to it is returned; the next call replaces
        // it, so earlier references must not be used after that.
        dm_ = fw::CriarDMNovo("TVornDPAuditoriaContabil");
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm_);
        std::vector<std::pair<std::string, std::string>> textos{{"pCodigoEmpresa", std::to_string(e)},
                                                                {"pAuditoria", caso.codigos},
                                                                {"pCodigoPlanoRefer", caso.plano}};
        // The two modes exclude each other: a typing review gets a time window and a user but no
        // accounting period.
        if (caso.digitacao) {
            textos.insert(textos.end(), {{"pEhConfLctoCtb", "1"},
                                         {"pDataHoraInicial", "10/01/2025 09:00:00"},
                                         {"pDataHoraFinal", "10/01/2025 11:00:00"},
                                         {"pCodigoUsuario", "7"}});
        } else {
            textos.insert(textos.end(), {{"pDataInicial", caso.dataInicial}, {"pDataFinal", caso.dataFinal}});
        }
        // Parameters are only set here; the caller still has to call Executar before reading a
        // result.
        p.AplicarTextos(textos);
        return p;
    }
    static LinhasAuditoria Linhas(fw::TnClientDataSet& ds) {
        LinhasAuditoria linhas;
        // A null field becomes empty text, which is why rows without a key are written with "||"
        // in the expected lists.
        const auto texto = [&ds](const char* campo) {
            return ds.FieldByName(campo).IsNull() ? std::string() : ds.FieldByName(campo).AsString();
        };
        for (ds.First(); !ds.Eof(); ds.Next())
            linhas.push_back(fmt::format("{}|{}|{}|{}", texto("Titulo"), texto("Indice"), texto("ChaveLcto"),
                                         texto("Descricao")));
        return linhas;
    }
    // Every case under a company of its own, from 2 on.
    void Rodar(const std::vector<CasoAuditoria>& casos) {
        // Raised before use, so the first case gets company 2; inserting a case shifts the numbers
        // of those after it, which {e} absorbs.
        int e = 1;
        for (const auto& caso : casos) {
            ++e;
            // Adds the case name to a failure's message, since the cases share one comparison
            // line.
            SCOPED_TRACE(caso.nome);
            Empresa(e);
            for (const auto& sql : caso.sql)
                sessao.GetConexao().ExecuteDirect(Com(sql, e));
            auto& p = Auditoria(e, caso);
            p.Executar();
            LinhasAuditoria esperado;
            for (const auto& l : caso.esperado)
                esperado.push_back(Com(l, e));
            // EXPECT rather than ASSERT lets the remaining cases run after a mismatch.
            EXPECT_EQ(Linhas(p.Resultado("cdsAuditoria")), esperado);
        }
    }

    // Declaration order matters: the session needs the database and the scope needs the session.
    // Destruction runs in reverse, so dm_ goes first, while the session is still there.
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::PtrDM dm_;
};

} // namespace vorn::teste
