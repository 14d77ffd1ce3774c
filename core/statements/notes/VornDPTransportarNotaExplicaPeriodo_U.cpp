#include "core/statements/notes/VornDPTransportarNotaExplicaPeriodo_U.h"

#include "core/statements/notes/TransporteNotas.h"
#include "framework/db/Filtros.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/DeclaracaoProcesso.h"
#include "framework/session/Globais.h"
#include "framework/session/Sessao.h"

namespace vorn {
namespace {

using fw::Variant;

constexpr const char* kClasseDPTransportarNotaExplicaPeriodo = "TVornDPTransportarNotaExplicaPeriodo";

const fw::DeclaracaoProcesso kDeclDPTransportarNotaExplicaPeriodo{
    .caption = "Transportar Notas Explicativas entre Períodos",
    .itens =
        {{.alias = "pCodigoEmpresa", .visivel = false, .salvar = false},
         {.alias = "pPeriodoOrigem",
          .caption = "Período de Origem",
          .hint = "Selecione o período das notas explicativas que deseja transportar para outro período",
          .dicionario = "DICDATAMESANO",
          .requerido = true},
         {.alias = "pNotaDuplicar",
          .caption = "Notas Duplicar",
          .hint =
              "Informe as notas explicativas que serão duplicadas no período selecionado, ou deixe em branco "
              "para duplicar todas.",
          .tipo = fw::TipoItemParam::Texto},
         {.alias = "pPeriodoDestino",
          .caption = "Período de Destino",
          .hint = "Selecione o período de destino para as notas explicativas transportadas",
          .dicionario = "DICDATAMESANO",
          .requerido = true}},
    .verificaSelecao = "CodigoEmpresa",
    .menus = {{.categoria = "10 Cadastros\\110 Demonstrações Contábeis\\50 Notas Explicativas",
               .caption = "Transportar Notas Explicativas entre Períodos",
               .ordem = 50}},
};

} // namespace

TVornDPTransportarNotaExplicaPeriodo::TVornDPTransportarNotaExplicaPeriodo(fw::Sessao& s)
    : TnDMPowerParam(s, kDeclDPTransportarNotaExplicaPeriodo) {}

// A period copied onto itself gets its copies after its own last note.
void TVornDPTransportarNotaExplicaPeriodo::ExecutarProcesso() {
    auto& sessao = GetSessao();
    auto& con = sessao.GetConexao();
    const Variant empresa(static_cast<long long>(sessao.GetGlobais().LerInteiro("gCodigoEmpresaAtiva")));
    const Variant origem(Param("pPeriodoOrigem").GetAsDate());
    const Variant destino(Param("pPeriodoDestino").GetAsDate());
    const auto notas =
        fw::ExecutarSQL(con,
                        "SELECT DESCRNOTAEXPLICA, DETALHNOTAEXPLICA FROM NOTAEXPLICAPERIODO WHERE "
                        "CODIGOEMPRESA = :pCodigoEmpresa AND "
                        "DATANOTAEXPLICA = :pPeriodo" +
                            fw::FiltroInclusion("SEQNOTAEXPLICA", Param("pNotaDuplicar").GetAsString(),
                                                fw::TipoFiltro::Numerico, true) +
                            " ORDER BY SEQNOTAEXPLICA",
                        {empresa, origem});
    if (notas->RecordCount() == 0) {
        Msg(fw::TipoMensagem::Aviso, kMsgSemNotasOrigem);
        return;
    }
    const auto ultima = sessao.SQL().PegarValorCampo(
        "NOTAEXPLICAPERIODO", "MAX(SEQNOTAEXPLICA)",
        "CODIGOEMPRESA = :pCodigoEmpresa AND DATANOTAEXPLICA = :pPeriodo", {empresa, destino});
    const long long primeira = (ultima.IsNull() ? 0 : ultima.AsInt64()) + 1;
    Progresso().Texto("Transportando Notas Explicativas do Período...");
    auto inserir =
        con.Preparar("INSERT INTO NOTAEXPLICAPERIODO (CODIGOEMPRESA, DATANOTAEXPLICA, SEQNOTAEXPLICA, "
                     "DESCRNOTAEXPLICA, DETALHNOTAEXPLICA) VALUES (:e, :d, :s, :t, :b)");
    const auto& linhas = notas->Linhas();
    const auto falhas = GravarCopiasNotas(con, linhas.size(), [&](std::size_t i) {
        inserir->BindTodos(
            {empresa, destino, Variant(primeira + static_cast<long long>(i)), linhas[i][0], linhas[i][1]});
        inserir->Executar();
    });
    MensagensTransporteNotas(*this, linhas.size(), falhas);
}

static const fw::RegistrarClasse<TVornDPTransportarNotaExplicaPeriodo> regDPTransportarNotaExplicaPeriodo{
    kClasseDPTransportarNotaExplicaPeriodo, "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPTransportarNotaExplicaPeriodo, kClasseDPTransportarNotaExplicaPeriodo)};

} // namespace vorn
