#pragma once
// The accounting audit: runs the checks whose codes (1 to 30) are listed in pAuditoria over one company's
// entries, in a window of entry dates or of typing moments, and gathers their findings in cdsAuditoria:
// a heading row per check (Titulo 1) followed by its detail rows (Titulo 2). Each code reaches its check
// through FabricaChecagemAuditoria; a code no check is registered for finds nothing.

#include "framework/base/Data.h"
#include "framework/dm/TnDMPowerParamTab.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace fw {
class TnClientDataSet;
}

namespace vorn {

// What a check reads.
struct ContextoAuditoria {
    fw::Sessao& sessao;
    int codigoEmpresa = 0;
    // -1: no user given.
    int codigoUsuario = -1;
    // True: the typing window (DATAHORALCTOCTB) bounds the entries; false: the entry dates.
    bool porDigitacao = false;
    fw::DataHora dataHoraInicial;
    fw::DataHora dataHoraFinal;
    fw::Data dataInicial;
    fw::Data dataFinal;
    std::int64_t codigoPlanoRefer = 0;
};

// One finding, as a check reports it; the audit adds the heading row and the order.
struct AchadoAuditoria {
    std::string movimento;
    // 0: the finding names no entry.
    std::int64_t chaveLcto = 0;
    std::int64_t contaContabil = 0;
    std::string descricao;
    std::string nomePessoa;
    std::string descrConta;
    // The register that shows the finding's row and the key column it is selected by.
    std::string cadastro;
    std::string fieldNameChave;
};

class IChecagemAuditoria {
public:
    virtual ~IChecagemAuditoria() = default;
    virtual std::string Titulo() const = 0;
    virtual std::vector<AchadoAuditoria> Executar(const ContextoAuditoria& contexto) = 0;
};

// The checks by code. The audit's own checks register themselves here.
class FabricaChecagemAuditoria {
public:
    using Criador = std::function<std::unique_ptr<IChecagemAuditoria>()>;
    static constexpr int kPrimeiroCodigo = 1;
    static constexpr int kUltimoCodigo = 30;

    // Raises ENError for a code outside 1..30 or already registered.
    static void Registrar(int codigo, Criador criador);
    static void Remover(int codigo);
    // nullptr when no check has the code.
    static std::unique_ptr<IChecagemAuditoria> Criar(int codigo);
};

class TVornDPAuditoriaContabil : public fw::TnDMPowerParamTab {
public:
    explicit TVornDPAuditoriaContabil(fw::Sessao& s);

    std::string PegarVerificaSelecao() const override;

    // The codes pAuditoria lists that a run takes: 1 to 30, in the order given, each once.
    static std::vector<int> CodigosAuditoria(const std::string& texto);

protected:
    void ExecutarProcesso() override;

private:
    ContextoAuditoria LerContexto();
    void AcrescentarAchados(fw::TnClientDataSet& ds, int indice, const IChecagemAuditoria& checagem,
                            const std::vector<AchadoAuditoria>& achados);
};

} // namespace vorn
