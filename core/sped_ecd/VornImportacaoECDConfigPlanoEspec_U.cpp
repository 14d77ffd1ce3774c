/*
 * Inserts the chart configuration of one company from what the wizard holds. WizardControl must be
 * called before Gravar, which reads the company, the file path and the mask option through it.
 * Gravar clears the company's standard chart code, has the mask service derive two masks from the
 * file, and then writes the row through a data module.
 */
#include "core/sped_ecd/VornImportacaoECDConfigPlanoEspec_U.h"

#include "core/sped_ecd/GravadorECD.h"
#include "core/sped_ecd/VornImportacaoECDSql_U.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/data/TnField.h"
#include "framework/db/Conexao.h"
#include "framework/dm/IWizard.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

namespace vorn::ecd {

IConfigPlanoEspec& TVornImportacaoECDConfigPlanoEspec::WizardControl(fw::IWizardControl& controle) {
    FWizardControl = &controle;
    return *this;
}

void TVornImportacaoECDConfigPlanoEspec::Gravar() {
    if (!FWizardControl) throw fw::ENError("Assistente da importação ECD não informado.");
    auto& sessao = fw::SessaoAtual();
    auto& con = sessao.GetConexao();
    const int empresa = fw::InteiroOuZero(FWizardControl->GetParametro("pCodigoEmpresa"));
    {
        fw::Transacao transacao(con);
        // The empty Variant is the new standard chart code, the second value the company.
        con.ExecuteDirect(TVornImportacaoECDSql::GetSqlUpdateCodigoPadrao(),
                          {fw::Variant(), fw::Variant(empresa)});
        transacao.Confirmar();
    }
    // The factory and the mask service are temporaries that last only until this statement ends,
    // so the masks are kept by value.
    const auto mascara = ImportacaoECDFactory()
                             ->GerarMascara()
                             ->ArquivoECD(FWizardControl->GetParametro("pCaminhoArquivo"))
                             .RegistroParaMascara(FWizardControl->GetParametro("pDefinirMascara"))
                             .Gerar();
    const SelecaoEmpresaECD selecao(sessao, empresa);
    auto modulo = sessao.Servico<fw::Instancias>().CriarDMNovo("TVornDMCfgPlanoEspec");
    auto& dm = dynamic_cast<fw::TnDMClientDataSet&>(*modulo);
    auto& ds = dm.CDS();
    try {
        dm.SetImportacao(true);
        if (!ds.Active()) dm.Abrir();
        ds.Insert();
        ds.FieldByName("CODIGOEMPRESA").SetValue(fw::Variant(empresa));
        // Index n - 1 holds group n: group 1 gets 1, group 2 gets -1, group 9 gets 1 again. Groups
        // 3 to 9 share one mask and type 3.
        constexpr int kNaturezas[] = {1, -1, 1, -1, 1, -1, 1, -1, 1};
        for (int n = 1; n <= 9; ++n) {
            ds.FieldByName(fmt::format("MASCGRUPO{}", n))
                .SetValue(fw::Variant(n <= 2 ? mascara.MascaraAtivoPassivo : mascara.MascaraDemaisGrupos));
            ds.FieldByName(fmt::format("NATURGRUPO{}", n)).SetValue(fw::Variant(kNaturezas[n - 1]));
            ds.FieldByName(fmt::format("TIPOGRUPO{}", n)).SetValue(fw::Variant(n <= 2 ? n : 3));
        }
        ds.FieldByName("CODIGOGRUPESSOA").SetValue(fw::Variant(1));
        ds.Post();
        dm.Salvar();
    } catch (const std::exception& e) {
        // A failed Post can leave the row in edit, so it is cancelled before the pending changes
        // are dropped and the error is raised again.
        if (ds.EmEdicao()) ds.Cancel();
        ds.CancelUpdates();
        throw fw::ENError(
            fmt::format("Erro ao inserir a configuração do plano específico: {}", TextoErroGravacao(e)));
    }
}

} // namespace vorn::ecd
