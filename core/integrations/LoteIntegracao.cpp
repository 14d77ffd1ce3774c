/*
 * Writes the accounting lot of an integration batch through the lot data module and works out lot
 * codes. GravarLoteIntegracao first makes the lot's company the session's selected one, then opens
 * a new module, fills one appended row, posts it and saves it. ProximoLoteIntegracao only reads
 * the highest stored code, so a code is taken once its lot is saved, not when it is asked for.
 */
#include "core/integrations/LoteIntegracao.h"

#include "framework/base/Erros.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/session/ExecucaoJob.h"
#include "framework/session/Modos.h"
#include "framework/session/Sessao.h"

namespace vorn::integracao {

bool ArquivoEnviadoAindaSemCaminho(fw::Sessao& sessao) {
    return fw::EhHttpExe() && !sessao.Servico<fw::JobAtual>().job;
}

EscopoEmpresaIntegracao::EscopoEmpresaIntegracao(fw::Sessao& sessao, int empresa) : sessao_(sessao) {
    auto& selecao = sessao_.Selecao();
    // An absent parameter leaves anterior_ empty, which is how the destructor knows to delete the
    // parameter instead of writing a value back.
    if (selecao.TemParam("CodigoEmpresa")) anterior_ = selecao.GetParam("CodigoEmpresa");
    selecao.SetParam("CodigoEmpresa", fw::Variant(empresa));
}

EscopoEmpresaIntegracao::~EscopoEmpresaIntegracao() {
    auto& selecao = sessao_.Selecao();
    if (anterior_)
        selecao.SetParam("CodigoEmpresa", *anterior_);
    else
        selecao.DeletarParam("CodigoEmpresa");
}

void GravarLoteIntegracao(fw::Sessao& sessao, const LoteIntegracao& lote) {
    using fw::Variant;
    // Declared before dm, so it is destroyed after it: the company stays selected while the module
    // is torn down, also when an exception leaves the function.
    const EscopoEmpresaIntegracao escopo(sessao, lote.empresa);
    auto dm = fw::CriarDMNovo("TVornDMLoteCtb");
    auto* cadastro = dynamic_cast<fw::TnDMClientDataSet*>(dm.get());
    if (!cadastro) throw fw::ENError("O cadastro de lotes não está disponível nesta instalação.");
    cadastro->SetRegistroFixo(
        {{"CODIGOEMPRESA", Variant(lote.empresa)}, {"CODIGOLOTECTB", Variant(lote.codigo)}});
    cadastro->Abrir();
    auto& cds = cadastro->CDS();
    cds.Append();
    cds.FieldByName("CODIGOEMPRESA").SetValue(Variant(lote.empresa));
    cds.FieldByName("CODIGOLOTECTB").SetValue(Variant(lote.codigo));
    cds.FieldByName("DESCRLOTECTB").SetValue(Variant(lote.descricao));
    // The register keeps the origin only where the company records origins.
    if (auto& origem = cds.FieldByName("CODIGOORIGLCTOCTB"); !origem.ReadOnly())
        origem.SetValue(Variant(lote.origem));
    cds.FieldByName("DATAINICIALLOTECTB").SetValue(Variant(lote.inicio));
    cds.FieldByName("DATAFINALLOTECTB").SetValue(Variant(lote.fim));
    cds.FieldByName("VALORLOTECTB").SetValue(Variant(lote.valor));
    cds.FieldByName("SITUACAOLOTECTB").SetValue(Variant("1"));
    cds.Post();
    cadastro->Salvar();
}

std::int64_t ProximoLoteIntegracao(fw::Sessao& sessao, int empresa) {
    const auto maximo = fw::ExecutarSQL(
        sessao.GetConexao(),
        "SELECT MAX(LOT.CODIGOLOTECTB) FROM LOTECTB LOT WHERE LOT.CODIGOEMPRESA = :pCodigoEmpresa",
        {fw::Variant(empresa)});
    // MAX over no lots still returns one row holding NULL, hence the IsNull test. A highest code
    // of 41 gives 42, and gaps below it are not filled.
    return maximo->RecordCount() == 0 || maximo->Valor(0, 0).IsNull() ? 1 : maximo->Valor(0, 0).AsInt64() + 1;
}

} // namespace vorn::integracao
