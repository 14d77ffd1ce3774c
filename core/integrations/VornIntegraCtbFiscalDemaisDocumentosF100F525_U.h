#pragma once
// "Demais Documentos (F100/F525)": each entry of the period whose credit account is configured becomes a
// revenue row of EFDF100DEMAISDOC for the chosen establishment (whatever establishment the entry is of),
// with its product's CST, rates and EFD account and PIS/COFINS rounded half-up to cents.

#include "core/integrations/VornIntegraCtbFiscalBase_U.h"
#include "framework/base/Variant.h"

#include <vector>

namespace vorn {

class TVornIntegraCtbFiscalDemaisDocumentosF100F525 : public TVornIntegraCtbFiscalBase {
public:
    TVornIntegraCtbFiscalDemaisDocumentosF100F525();
    ~TVornIntegraCtbFiscalDemaisDocumentosF100F525() override;

    static std::unique_ptr<IIntegrarCtbFiscal> New();

    // INDOPER of the F100 record: 1 revenue subject to PIS/COFINS, 2 without incidence (CST 08).
    static int IndicadorOperacao(int regimeApuracao, std::optional<int> cstSaida);
    // valor × rate / 100, rounded half away from zero to cents.
    static fw::Decimal ValorTributo(const fw::Decimal& valor, const fw::Decimal& aliquota);

protected:
    std::string GetMensagemProgresso() const override;
    std::unique_ptr<fw::Comando> CarregarLancamentosCtb(fw::Conexao& con) override;
    LancamentoCtbFis LancamentoCorrente(const fw::Comando& leitura) const override;
    void PrepararInsercao(fw::Conexao& con) override;
    void ExcluirIntegracaoAnterior(fw::Conexao& con) override;
    void InserirRegistro(fw::Conexao& con, const LancamentoCtbFis& lancamento) override;
    void ConcluirInsercao(fw::Conexao& con) override;

private:
    void GravarPendentes(fw::Conexao& con);

    // What every row of the run shares, in the rows' column order (empty where a row has its own value).
    std::vector<fw::Variant> FComuns;
    // The rows taken and not yet written, one after another.
    std::vector<fw::Variant> FPendentes;
    int FSequencia = 0;
};

} // namespace vorn
