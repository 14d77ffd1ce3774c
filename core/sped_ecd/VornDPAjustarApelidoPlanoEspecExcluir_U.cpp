// "ECD - Manutenção de Dados do Plano de Contas Anterior (I157) Excluir em lote": deletes every
// previous-chart row of a company and establishment dated in one month. The rows of the fiscal-year start are
// dated the last day of the month before it, so that month is the one to give for them.

#include "core/sped_ecd/PlanoAnteriorI157.h"
#include "framework/db/ErroParaUsuario.h"
#include "framework/dm/Registro.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

namespace vorn::ecd {
namespace {

const fw::DeclaracaoProcesso kDeclDPAjustarApelidoPlanoEspecExcluir{
    .caption = "Manutenção de Dados do Plano de Contas Anterior",
    .itens = {{.alias = "pCodigoEmpresa", .dicionario = "CODIGOEMPRESA", .requerido = true},
              {.alias = "pCodigoEstab", .dicionario = "CODIGOESTAB", .requerido = true},
              {.alias = "pCompetencia",
               .caption = "Competência Exclusão",
               .hint = "Competência Exclusão",
               .dicionario = "DICDATAMESANO",
               .requerido = true}},
    .verificaSelecao = "CodigoEmpresa",
    .menus = {{.categoria = "15 Utilitários\\100 Plano de Contas",
               .caption = "ECD - Manutenção de Dados do Plano de Contas Anterior (I157) Excluir em lote",
               .ordem = 211}},
};

class TVornDPAjustarApelidoPlanoEspecExcluir : public fw::TnDMPowerParam {
public:
    explicit TVornDPAjustarApelidoPlanoEspecExcluir(fw::Sessao& sessao)
        : TnDMPowerParam(sessao, kDeclDPAjustarApelidoPlanoEspecExcluir) {}

protected:
    void ExecutarProcesso() override {
        TnDMPowerParam::ExecutarProcesso();
        try {
            PlanoAnteriorI157::ExcluirPeriodo(GetSessao(), Param("pCodigoEmpresa").GetAsInteger(),
                                              Param("pCodigoEstab").GetAsInteger(),
                                              Param("pCompetencia").GetAsDate());
        } catch (const std::exception& e) {
            throw fw::ENError("Problema ao excluir os registros no Banco de Dados! Mensagem original: " +
                              fw::TextoErroParaUsuario(e));
        }
        Msg(fw::TipoMensagem::Aviso, "Registros excluidos com sucesso");
    }
};

} // namespace

static const fw::RegistrarClasse<TVornDPAjustarApelidoPlanoEspecExcluir> regDPAjustarApelidoPlanoEspecExcluir{
    "TVornDPAjustarApelidoPlanoEspecExcluir", "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPAjustarApelidoPlanoEspecExcluir, "TVornDPAjustarApelidoPlanoEspecExcluir")};

} // namespace vorn::ecd
