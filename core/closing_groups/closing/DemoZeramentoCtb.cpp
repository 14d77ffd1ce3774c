// Demonstration data: a closing configuration for every company with an accounting configuration, closing
// the result groups 3 to 6 against "Resultado do Exercício", Partida Dobrada and Partida Simples in turn. A
// company that already has one keeps it. Then the IFRS company's fiscal books closed at the end of its
// fiscal year, as the closing screen posts them.

#include "core/closing_groups/closing/VornZeramentoLctoCtbMoedaNacional_U.h"
#include "framework/db/Conexao.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/DemoModulos.h"
#include "framework/messages/ControleMensagem.h"
#include "framework/session/Sessao.h"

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

// The demo's IFRS company (fiscal kind only, so its fiscal-year period stays open), when it has no closing
// yet.
void PreencherDemoZeramentoPostado(fw::Conexao& con, const fw::OpcoesDemo&, std::ostream& saida) {
    const auto empresas = fw::ExecutarSQL(
        con,
        "SELECT C.CODIGOEMPRESA, C.DATAFINALEXERC FROM CFGEMPRESACTB C JOIN OPCAOIFRS O ON O.CODIGOEMPRESA = "
        "C.CODIGOEMPRESA JOIN CFGZERAMENTOCTB Z ON Z.CODIGOEMPRESA = C.CODIGOEMPRESA WHERE C.DATAFINALEXERC "
        "IS "
        "NOT NULL AND O.DATAOPCAO <= C.DATAFINALEXERC AND NOT EXISTS (SELECT 1 FROM LCTOCTB L WHERE "
        "L.CODIGOEMPRESA = C.CODIGOEMPRESA AND L.CODIGOORIGLCTOCTB = 'ZZ') ORDER BY C.CODIGOEMPRESA");
    if (empresas->IsEmpty()) return;
    const int empresa = empresas->Valor(0, 0).AsInt();
    fw::Sessao sessao(con, fw::ModoExecucao::Lote);
    fw::EscopoSessao escopo(sessao);
    // Without the right to open the users' next window: the demo's posting windows stay as they are.
    sessao.GetUsuario() = fw::Usuario{.codigo = 1, .nome = "admin"};
    sessao.Direitos().SetControlaDireitos(true);
    sessao.Direitos().Conceder("DireitoLctoCtb");
    fw::TnControleMensagem mensagens;
    TVornZeramentoLctoCtbMoedaNacional zeramento(sessao);
    zeramento.FEmpresas = std::to_string(empresa);
    zeramento.FDataBase = empresas->Valor(0, 1).AsData();
    zeramento.FTipoSaldoCtb = 1;
    zeramento.FMsgTreeLista = &mensagens;
    fw::Transacao transacao(con);
    zeramento.Executar();
    transacao.Confirmar();
    const auto linhas = fw::TnDMSQLDataSet(con).PegarQtdRegistro(
        "LCTOCTB", "CODIGOEMPRESA = :e AND CODIGOORIGLCTOCTB = 'ZZ'", {fw::Variant(empresa)});
    saida << fmt::format("  zeramento fiscal da empresa {} em {}: {} lançamentos\n", empresa,
                         zeramento.FDataBase.ToString(), linhas);
}

} // namespace

static const fw::RegistrarDemo demoZeramentoPostado{"Zeramento postado", 240, &PreencherDemoZeramentoPostado};
static const fw::RegistrarDemo demoZeramentoCtb{"Configuração dos zeramentos", 220,
                                                &PreencherDemoZeramentoCtb};

} // namespace vorn::demo
