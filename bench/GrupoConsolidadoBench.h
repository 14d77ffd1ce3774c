#pragma once
// A business group for the consolidation benchmarks, in a SQLite file: 10 members with 3,000-account charts
// (titles on two levels) linked into a 1,500-account group chart (two member accounts on each analytic group
// account, from code 56 on), every member at 100 % from 2020, and monthly stored balances of every analytic
// member account over 2024 (written directly: the balance triggers are left out).

#include "bench/ApoioBench.h"
#include "framework/db/Conexao.h"
#include "framework/db/Esquema.h"

#include <string>
#include <vector>

namespace bench {

inline constexpr int kMembrosGrupoBench = 10;
inline constexpr int kContasMembroGrupoBench = 3'000;
inline constexpr int kContasGrupoBench = 1'500;
// The first analytic code of the charts (after 5 titles with 10 subtitles each).
inline constexpr int kPrimeiraAnaliticaGrupoBench = 56;

// Titles "g" and "g.ss", analytic accounts "g.ss.nnnn" spread over the second-level titles; codes from 1.
template <class Gravar> void GerarPlanoGrupoBench(int contas, Gravar gravar) {
    std::int64_t codigo = 1;
    std::vector<std::string> titulos;
    for (int g = 1; g <= 5; ++g) {
        gravar(codigo++, 1, std::to_string(g));
        for (int s = 1; s <= 10; ++s) {
            titulos.push_back(fmt::format("{}.{:02}", g, s));
            gravar(codigo++, 1, titulos.back());
        }
    }
    for (int a = 0; codigo <= contas; ++a)
        gravar(codigo++, 2, fmt::format("{}.{:04}", titulos[a % titulos.size()], a / titulos.size() + 1));
}

// The group account a member's analytic account is linked to.
inline std::int64_t ContaGrupoBench(std::int64_t contaMembro) {
    return kPrimeiraAnaliticaGrupoBench + (contaMembro - kPrimeiraAnaliticaGrupoBench) %
                                              (kContasGrupoBench - kPrimeiraAnaliticaGrupoBench + 1);
}

// The schema and the group (relation 1 on group chart 1).
inline void PrepararGrupoConsolidadoBench(fw::Conexao& con) {
    std::vector<fw::TabelaDef> tabelas;
    for (const auto& t : fw::RegistroEsquema::Instancia().Tabelas()) {
        auto semGatilhos = t;
        semGatilhos.gatilhos.clear(); // the balances are written directly
        tabelas.push_back(std::move(semGatilhos));
    }
    fw::GarantirEsquema(con, tabelas);
    con.StartTransaction();
    auto conta =
        con.Preparar("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, "
                     "DESCRCONTA, NATURSALDO, TIPOCONTROLECONTABIL) VALUES (:e, :c, :t, :k, :d, 1, 'LN')");
    auto ligacao =
        con.Preparar("INSERT INTO PLANOGRUPOEMPRELACESPEC (CODIGOEMPRESA, CONTACTB, CODIGOPLANOGRUPOEMP, "
                     "CODIGOCONTAGRUPOEMP) VALUES (:e, :c, 1, :g)");
    // The group, its chart and its relation first: the members' links refer to them.
    con.ExecuteDirect("INSERT INTO PLANOGRUPOEMPRESACFG (CODIGOPLANOGRUPOEMP, DESCRPLANOGRUPOEMP, "
                      "MASCCLASSIFPLANO) VALUES (1, 'Grupo', '9.99.9999')");
    con.ExecuteDirect(
        "INSERT INTO RELACAOEMPCONSOLIDADAS (CODIGORELACAOEMP, NOMEEMPRESARIAL, CODIGOPLANOGRUPOEMP) "
        "VALUES (1, 'Grupo', 1)");
    auto grupo =
        con.Preparar("INSERT INTO PLANOGRUPOEMPRESACONTAS (CODIGOPLANOGRUPOEMP, CODIGOCONTAGRUPOEMP, "
                     "CLASSIFCONTA, DESCRCONTA, TIPOCONTA) VALUES (1, :c, :k, :d, :t)");
    GerarPlanoGrupoBench(kContasGrupoBench, [&](std::int64_t c, int tipo, const std::string& classif) {
        grupo->Bind("c", fw::Variant(c));
        grupo->Bind("k", fw::Variant(classif));
        grupo->Bind("d", fw::Variant("Grupo " + classif));
        grupo->Bind("t", fw::Variant(tipo));
        grupo->Executar();
    });
    for (int e = 1; e <= kMembrosGrupoBench; ++e) {
        con.ExecuteDirect("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (:e, 'Membro')", {e});
        con.ExecuteDirect("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB) VALUES (:e, 1)", {e});
        con.ExecuteDirect("INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, NATURGRUPO1, NATURGRUPO2, NATURGRUPO3, "
                          "NATURGRUPO4, NATURGRUPO5) VALUES (:e, 1, -1, -1, 1, 1)",
                          {e});
        con.ExecuteDirect(
            "INSERT INTO RELACAOEMPCONSOLIDADASDET (CODIGORELACAOEMP, CODIGOEMPRESA, DATAINICIAL, "
            "TIPOEMPRESA, PERCENTPARTICIPACAO) VALUES (1, :e, '2020-01-01', :t, 100)",
            {e, e == 1 ? 0 : 1});
        GerarPlanoGrupoBench(kContasMembroGrupoBench,
                             [&](std::int64_t c, int tipo, const std::string& classif) {
                                 conta->Bind("e", fw::Variant(e));
                                 conta->Bind("c", fw::Variant(c));
                                 conta->Bind("t", fw::Variant(tipo));
                                 conta->Bind("k", fw::Variant(classif));
                                 conta->Bind("d", fw::Variant("Conta " + classif));
                                 conta->Executar();
                                 if (tipo != 2) return;
                                 ligacao->Bind("e", fw::Variant(e));
                                 ligacao->Bind("c", fw::Variant(c));
                                 ligacao->Bind("g", fw::Variant(static_cast<long long>(ContaGrupoBench(c))));
                                 ligacao->Executar();
                             });
    }
    // Each analytic member account moves in every month of 2024.
    con.ExecuteDirect(
        "WITH RECURSIVE M(N) AS (SELECT 1 UNION ALL SELECT N + 1 FROM M WHERE N < 12) "
        "INSERT INTO SALDOCTBMENSAL (CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATASALDO, TIPOLANCAMENTO, "
        "VALORDEB, VALORCRED) SELECT P.CODIGOEMPRESA, 1, P.CONTACTB, date('2024-01-01', '+' || (M.N - 1) "
        "|| ' months'), 'LN', (P.CONTACTB * M.N) % 9973 / 100.0, (P.CONTACTB + M.N) % 7919 / 100.0 FROM "
        "PLANOESPEC P CROSS JOIN M WHERE P.TIPOCONTA = 2");
    con.Commit();
}

} // namespace bench
