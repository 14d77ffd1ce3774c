// Demonstration data: a closing configuration for every company with an accounting configuration, closing
// the result groups 3 to 6 against "Resultado do Exercício", Partida Dobrada and Partida Simples in turn. A
// company that already has one keeps it.

#include "framework/db/Conexao.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/DemoModulos.h"

#include <fmt/format.h>

namespace vorn::demo {
namespace {

void PreencherDemoZeramentoCtb(fw::Conexao& con, const fw::OpcoesDemo&, std::ostream& saida) {
    const auto empresas = fw::ExecutarSQL(
        con,
        "SELECT C.CODIGOEMPRESA, MIN(P.CONTACTB) FROM CFGEMPRESACTB C JOIN PLANOESPEC P ON P.CODIGOEMPRESA = "
        "C.CODIGOEMPRESA AND P.DESCRCONTA = :pDescr AND P.TIPOCONTA = 2 WHERE NOT EXISTS (SELECT 1 FROM "
        "CFGZERAMENTOCTB Z WHERE Z.CODIGOEMPRESA = C.CODIGOEMPRESA) GROUP BY C.CODIGOEMPRESA ORDER BY "
        "C.CODIGOEMPRESA",
        {"Resultado do Exercício"});
    fw::Transacao transacao(con);
    std::int64_t n = 0;
    for (const auto& e : empresas->Linhas()) {
        const auto partida = n % 2 == 0 ? "2" : "1";
        con.ExecuteDirect(
            "INSERT INTO CFGZERAMENTOCTB (CODIGOEMPRESA, TIPOLCTOCTB, CONTACTBCONPART, CODIGOHISTCTBCONPART, "
            "COMPLHISTCONPART, CODIGOHISTCTBCONREST, COMPLHISTCONREST, ZERAGRUPO1, ZERAGRUPO2, ZERAGRUPO3, "
            "ZERAGRUPO4, ZERAGRUPO5, ZERAGRUPO6, ZERAGRUPO7, ZERAGRUPO8, ZERAGRUPO9, GERALCTOAUTO) VALUES "
            "(:pEmpresa, :pPartida, :pConta, -1, :pComplConPart, -1, :pComplConRest, '0', '0', '1', '1', "
            "'1', "
            "'1', '0', '0', '0', '0')",
            {e[0], partida, e[1], "Zeramento de [NOMCON]", "Zeramento [CLACON]"});
        ++n;
    }
    transacao.Confirmar();
    saida << fmt::format("  {} configurações de zeramento\n", n);
}

} // namespace

static const fw::RegistrarDemo demoZeramentoCtb{"Configuração dos zeramentos", 220,
                                                &PreencherDemoZeramentoCtb};

} // namespace vorn::demo
