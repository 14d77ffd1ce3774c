// Demonstration data for the typed-entry review: the latest split entries of the head office of the company
// that splits its entries by cost centre were typed by "contador" just now, one of them with part of its
// debit left unsplit, so the review of today's typing has sides, splits, a remainder and totals to show. The
// head office is the establishment a session opens the company on, which the review filters by.

#include "entries/journal/EscritorLctoCtb.h"
#include "entries/journal/LancamentosDemo.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/db/Conexao.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/DemoModulos.h"

#include <fmt/format.h>

namespace vorn::demo {
namespace {

constexpr int kEmpresaDemoConferirLcto = 2;
constexpr int kQuantidadeDemoConferirLcto = 4;

void PreencherDemoConferirLcto(fw::Conexao& con, const fw::OpcoesDemo&, std::ostream& saida) {
    const auto usuario =
        fw::ExecutarSQL(con, "SELECT CODIGOUSUARIO FROM USUARIO WHERE NOMEUSUARIO = :pLogin", {"contador"});
    if (usuario->RecordCount() == 0) return;
    // A company whose entries contador already typed keeps them as they are.
    if (fw::ExecutarSQL(con,
                        "SELECT 1 FROM LCTOCTB WHERE CODIGOEMPRESA = :pEmpresa AND CODIGOUSUARIO = :pUsuario",
                        {kEmpresaDemoConferirLcto, usuario->Valor(0, 0)})
            ->RecordCount() != 0)
        return;
    const auto chaves = fw::ExecutarSQL(
        con,
        "SELECT L.CHAVELCTOCTB FROM LCTOCTB L WHERE L.CODIGOEMPRESA = :pEmpresa AND L.CODIGOESTAB = "
        "(SELECT MIN(E.CODIGOESTAB) FROM ESTAB E WHERE E.CODIGOEMPRESA = :pEmpresa) AND L.CONTACTBDEB IS NOT "
        "NULL AND L.CONTACTBCRED IS NOT NULL AND EXISTS (SELECT 1 FROM LCTOGER G WHERE G.CODIGOEMPRESA = "
        "L.CODIGOEMPRESA AND G.CHAVELCTOCTB = L.CHAVELCTOCTB AND G.NATURLCTOCTB = 1) ORDER BY "
        "L.CHAVELCTOCTB DESC",
        {kEmpresaDemoConferirLcto});
    fw::Transacao transacao(con);
    const auto agora = fw::DataHora::Agora();
    std::int64_t digitados = 0;
    SessaoDemo sessao(con);
    TnEscritorLctoCtb escritor(*sessao);
    for (std::size_t i = 0; i < chaves->RecordCount() && i < kQuantidadeDemoConferirLcto; ++i)
        digitados += escritor.Alterar(OperacaoLctoCtb::Digitacao,
                                      {.empresa = kEmpresaDemoConferirLcto,
                                       .condicao = "LCTOCTB.CHAVELCTOCTB = :pChave",
                                       .valores = {{"pChave", chaves->Valor(i, 0)},
                                                   {"pUsuario", usuario->Valor(0, 0)},
                                                   {"pAgora", agora}}},
                                      {{"CODIGOUSUARIO", ":pUsuario"}, {"DATAHORALCTOCTB", ":pAgora"}});
    std::int64_t parciais = 0;
    if (chaves->RecordCount() != 0) {
        const auto linha =
            fw::ExecutarSQL(con,
                            "SELECT CODIGOCENTROCUSTO, VALORLCTOGER FROM LCTOGER WHERE CODIGOEMPRESA = "
                            ":pEmpresa AND CHAVELCTOCTB = :pChave AND NATURLCTOCTB = 1 ORDER BY "
                            "CODIGOCENTROCUSTO",
                            {kEmpresaDemoConferirLcto, chaves->Valor(0, 0)});
        if (linha->RecordCount() != 0 && !linha->Valor(0, 1).IsNull()) {
            const auto metade = linha->Valor(0, 1).AsDecimal().Divide(fw::Decimal(2), 2);
            AlterarValorGerencialDemo(*sessao, kEmpresaDemoConferirLcto, chaves->Valor(0, 0).AsInt64(), 1,
                                      linha->Valor(0, 0).AsInt64(), metade);
            parciais = 1;
        }
    }
    transacao.Confirmar();
    saida << fmt::format("  {} lançamentos digitados agora por contador, {} com rateio incompleto\n",
                         digitados, parciais);
}

} // namespace

static const fw::RegistrarDemo demoConferirLcto{"Lançamentos para a conferência da digitação", 208,
                                                &PreencherDemoConferirLcto};

} // namespace vorn::demo
