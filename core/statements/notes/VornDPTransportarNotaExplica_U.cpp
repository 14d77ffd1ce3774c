#include "core/statements/notes/VornDPTransportarNotaExplica_U.h"

#include "core/statements/notes/TransporteNotas.h"
#include "framework/db/Filtros.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/DeclaracaoProcesso.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Globais.h"
#include "framework/session/Sessao.h"

#include <map>

namespace vorn {
namespace {

using fw::Variant;

constexpr const char* kClasseDPTransportarNotaExplica = "TVornDPTransportarNotaExplica";

const fw::DeclaracaoProcesso kDeclDPTransportarNotaExplica{
    .caption = "Transportar Notas Explicativas entre Empresas",
    .itens = {{.alias = "pCodigoEmpresa", .visivel = false, .salvar = false},
              {.alias = "pNotasOrigem",
               .caption = "Notas Explicativas a Transportar",
               .hint = "Selecione as notas explicativas que deseja transportar para outras empresas",
               .tipo = fw::TipoItemParam::Texto,
               .requerido = true},
              {.alias = "pCodigoEmpresaDest",
               .caption = "Empresas Destino",
               .tipo = fw::TipoItemParam::Texto,
               .dicionario = "CODIGOEMPRESA",
               .requerido = true}},
    .verificaSelecao = "CodigoEmpresa",
    .menus = {{.categoria = "10 Cadastros\\110 Demonstrações Contábeis\\50 Notas Explicativas",
               .caption = "Transportar Notas Explicativas entre Empresas",
               .ordem = 40}},
};

} // namespace

TVornDPTransportarNotaExplica::TVornDPTransportarNotaExplica(fw::Sessao& s)
    : TnDMPowerParam(s, kDeclDPTransportarNotaExplica) {}

void TVornDPTransportarNotaExplica::ExecutarProcesso() {
    auto& sessao = GetSessao();
    auto& con = sessao.GetConexao();
    const auto empresa = sessao.GetGlobais().LerInteiro("gCodigoEmpresaAtiva");
    const auto origem =
        fw::ExecutarSQL(con,
                        "SELECT DESCRNOTAEXPLICA, SITUACNOTAEXPLICA, DETALHNOTAEXPLICA FROM NOTAEXPLICA "
                        "WHERE CODIGOEMPRESA = "
                        ":pCodigoEmpresa" +
                            fw::FilterInterval("CODIGONOTAEXPLICA", Param("pNotasOrigem").GetAsString(),
                                               fw::TipoFiltro::Numerico, true) +
                            " ORDER BY CODIGONOTAEXPLICA",
                        {Variant(static_cast<long long>(empresa))});
    if (origem->RecordCount() == 0) {
        Msg(fw::TipoMensagem::Aviso, kMsgSemNotasOrigem);
        return;
    }
    const auto filtroDestino =
        fw::FilterInterval("E.CODIGOEMPRESA", Param("pCodigoEmpresaDest").GetAsString());
    if (filtroDestino.empty()) throw fw::EnParam("pCodigoEmpresaDest", "Informe as empresas de destino!");
    const auto destinos =
        fw::ExecutarSQL(con, "SELECT E.CODIGOEMPRESA, MAX(N.CODIGONOTAEXPLICA) FROM EMPRESA E LEFT JOIN "
                             "NOTAEXPLICA N ON N.CODIGOEMPRESA = E.CODIGOEMPRESA WHERE " +
                                 filtroDestino + " GROUP BY E.CODIGOEMPRESA ORDER BY E.CODIGOEMPRESA");
    Progresso().Texto("Transportando Notas Explicativas...");
    struct Copia {
        Variant empresa;
        long long codigo;
        const std::vector<Variant>* nota;
    };
    std::vector<Copia> copias;
    for (const auto& d : destinos->Linhas()) {
        long long proximo = (d[1].IsNull() ? 0 : d[1].AsInt64()) + 1;
        for (const auto& nota : origem->Linhas())
            copias.push_back({d[0], proximo++, &nota});
    }
    auto inserir =
        con.Preparar("INSERT INTO NOTAEXPLICA (CODIGOEMPRESA, CODIGONOTAEXPLICA, DESCRNOTAEXPLICA, "
                     "SITUACNOTAEXPLICA, DETALHNOTAEXPLICA) VALUES (:e, :c, :d, :s, :t)");
    const auto falhas = GravarCopiasNotas(con, copias.size(), [&](std::size_t i) {
        const auto& c = copias[i];
        inserir->BindTodos({c.empresa, Variant(c.codigo), (*c.nota)[0], (*c.nota)[1], (*c.nota)[2]});
        inserir->Executar();
    });
    MensagensTransporteNotas(*this, copias.size(), falhas);
}

static const fw::RegistrarClasse<TVornDPTransportarNotaExplica> regDPTransportarNotaExplica{
    kClasseDPTransportarNotaExplica, "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPTransportarNotaExplica, kClasseDPTransportarNotaExplica)};

} // namespace vorn
