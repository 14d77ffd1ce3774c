#pragma once
// A statement plan of group chart 1 of GrupoConsolidadoTeste.h, for the consolidated statements and the
// consultations built on them.

#include "framework/db/Conexao.h"
#include "framework/db/RotinasSQL.h"

namespace vorn::teste {

// Plan 7 of the group chart: revenue "3" fed by 301, "3.01" (credit) fed by the asset 101, "3.02" without a
// balance kind fed by 201, expenses "4" fed by 402, a formula "5", the result "6" = "3" - "4", and three
// levels "7" > "7.01" (formula 20) > "7.01.01" (formula 50). Plan 8, a cash flow of one line fed by 101.
inline void PlanoDREGrupo(fw::Conexao& con) {
    const auto sql = [&](const char* texto) { fw::ExecutarSQLDireto(con, texto); };
    sql("INSERT INTO CFGDRE (CODIGODRE, DESCRDRE, MASCCLASSIFDRE, TIPODEMONSTRACAO) VALUES (7, 'DRE do "
        "Grupo', "
        "'9.99.99', 1), (8, 'DFC do Grupo', '9.99.99', 4)");
    sql("INSERT INTO DRE (CODIGODRE, CONTADRE, TIPOCLASSIFDRE, CLASSIFCONTADRE, DESCRCONTADRE, TIPOCONTADRE, "
        "NATUREZACONTADRE, TIPOSALDOCONTACTB, IMPRIMIRCONTADRE, CALCULARCONTADRE, IMPCONTADREREGIME, "
        "CONTASPEDSUBTOTAL, SALDOANTERIOR, FORMULACONTADRE) VALUES "
        "(7, 10, 1, '3', 'Receitas', 1, -1, 2, 1, 1, 1, '0', '0', NULL), "
        "(7, 11, 2, '3.01', 'Caixa Invertido', 1, -1, 2, 1, 1, 1, '0', '0', NULL), "
        "(7, 12, 2, '3.02', 'Sem Tipo de Saldo', 1, -1, 0, 1, 1, 1, '0', '0', NULL), "
        "(7, 20, 1, '4', 'Despesas', 1, 1, 2, 1, 1, 1, '0', '0', NULL), "
        "(7, 30, 1, '5', 'Fórmula', 3, 1, 2, 1, 1, 1, '0', '0', '100 + 50'), "
        "(7, 40, 1, '6', 'Resultado', 2, -1, 2, 1, 1, 1, '0', '0', NULL), "
        "(7, 50, 1, '7', 'Três Níveis', 1, 1, 2, 1, 1, 1, '0', '0', NULL), "
        "(7, 51, 1, '7.01', 'Dois Níveis', 3, 1, 2, 1, 1, 1, '0', '0', '20'), "
        "(7, 52, 2, '7.01.01', 'Um Nível', 3, 1, 2, 1, 1, 1, '0', '0', '50'), "
        "(8, 10, 2, '1', 'Caixa Gerado', 1, 1, 2, 1, 1, 1, '0', '0', NULL)");
    sql("INSERT INTO DREDETALHE (CODIGODRE, CONTADRE, CONTADRECALC, OPERACAO) VALUES (7, 40, 10, 1), "
        "(7, 40, 20, 2)");
    sql("UPDATE PLANOGRUPOEMPRESACFG SET CODIGODRE = 7, CODIGODFCD = 8 WHERE CODIGOPLANOGRUPOEMP = 1");
    sql("INSERT INTO GRUPOEMPCFGDEMONSTRACOES (CODIGOPLANOGRUPOEMP, CODIGOCONTAGRUPOEMP, CODIGODEMONSTRACAO, "
        "CONTADEMONSTRACAO) VALUES (1, 301, 7, 10), (1, 101, 7, 11), (1, 201, 7, 12), (1, 402, 7, 20), "
        "(1, 101, 8, 10)");
}

} // namespace vorn::teste
