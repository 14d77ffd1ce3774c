#pragma once
// The credentialing service of the card platform: registers an establishment's sales order, tells the
// maker's webhook of a registration or cancellation, and reads the acquirers each credentialed
// establishment contracted. Configured by chained setters, run by one operation; made per use
// (NovaIntegracaoEqualsEnvCred). Platform errors are lines under the item's node, never exceptions.

#include "reconciliation/open_finance_cards/VornJsonCredenciamento_u.h"
#include "reconciliation/open_finance_cards/VornRestRequestIntegracaoEqualsCredenciamento_U.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fw {
class Conexao;
class TnConfig;
class TnControleMensagem;
} // namespace fw

namespace vorn {

// A platform code of an establishment and, in acquirer lists, one acquirer it contracted.
struct TDadosEquals {
    std::int64_t IDEquals = 0;
    int CodigoEmpresa = 0;
    int CodigoEstab = 0;
    int CodigoOperadora = 0;
    std::string DescricaoOperadora;
    int CodigoStatus = 0;
};

// A credentialed establishment as stored.
struct EmpresaEquals {
    int codigoEmpresa = 0;
    int codigoEstab = 0;
    std::int64_t codigoEquals = 0;
    std::string inscrFederal;
};

using ListaCodigoEquals = std::map<std::string, TDadosEquals>;

class IVornInterfaceIntegracaoEquals {
public:
    virtual ~IVornInterfaceIntegracaoEquals() = default;
    virtual IVornInterfaceIntegracaoEquals& SetCdsDados(std::vector<EmpresaEquals> empresas) = 0;
    virtual IVornInterfaceIntegracaoEquals& SetDados(const TVornJsonCredenciamento& documento) = 0;
    virtual IVornInterfaceIntegracaoEquals& SetLstCodigoEquals(ListaCodigoEquals& lista) = 0;
    virtual IVornInterfaceIntegracaoEquals& SetLstDadosEquals(std::vector<TDadosEquals>& lista) = 0;
    virtual IVornInterfaceIntegracaoEquals& SetCodigoEmpresa(int codigo) = 0;
    virtual IVornInterfaceIntegracaoEquals& SetCodigoEstab(int codigo) = 0;
    virtual IVornInterfaceIntegracaoEquals& SetCodigoEquals(std::int64_t codigo) = 0;
    virtual IVornInterfaceIntegracaoEquals& SetPersoID(std::int64_t codigo) = 0;
    virtual IVornInterfaceIntegracaoEquals& SetNodeMensagens(int no) = 0;
    virtual IVornInterfaceIntegracaoEquals& EnviarRegistro() = 0;
    // Whether the webhook took it; a failure is written to its log file and told as a warning.
    virtual bool EnviarRegistroParaMorvane() = 0;
    virtual bool EnviarCancelamentoParaMorvane() = 0;
    // Fills the acquirer list; corrects stored platform codes that differ from the platform's (told).
    // Raises ENError on an answer that is not what it reads: nothing is written then.
    virtual void ConsultarAdquirentes() = 0;
};

class TVornIntegracaoEqualsCredenciamento : public IVornInterfaceIntegracaoEquals {
public:
    TVornIntegracaoEqualsCredenciamento(const fw::TnConfig& config, fw::Conexao& con,
                                        fw::TnControleMensagem& mensagens);

    IVornInterfaceIntegracaoEquals& SetCdsDados(std::vector<EmpresaEquals> empresas) override;
    IVornInterfaceIntegracaoEquals& SetDados(const TVornJsonCredenciamento& documento) override;
    IVornInterfaceIntegracaoEquals& SetLstCodigoEquals(ListaCodigoEquals& lista) override;
    IVornInterfaceIntegracaoEquals& SetLstDadosEquals(std::vector<TDadosEquals>& lista) override;
    IVornInterfaceIntegracaoEquals& SetCodigoEmpresa(int codigo) override;
    IVornInterfaceIntegracaoEquals& SetCodigoEstab(int codigo) override;
    IVornInterfaceIntegracaoEquals& SetCodigoEquals(std::int64_t codigo) override;
    IVornInterfaceIntegracaoEquals& SetPersoID(std::int64_t codigo) override;
    IVornInterfaceIntegracaoEquals& SetNodeMensagens(int no) override;
    IVornInterfaceIntegracaoEquals& EnviarRegistro() override;
    bool EnviarRegistroParaMorvane() override;
    bool EnviarCancelamentoParaMorvane() override;
    void ConsultarAdquirentes() override;

protected:
    // The body of the sales order.
    virtual std::string GerarJson() const = 0;
    const TVornJsonCredenciamento& Dados() const { return *dados_; }

private:
    bool PodeRegistrar();
    void RegistrarPedidoVenda();
    bool EnviarWebhook(const std::string& idWebhook);
    // The platform's code of the establishment; nothing when the answer could not tell it.
    std::optional<std::int64_t> ConsultarCodigoEstabelecimento(const std::string& cnpj);
    void ConsultarAdquirentesEmpresa(const EmpresaEquals& empresa);
    DestinoMensagensEquals Destino() const;
    void AvisarRespostaInvalida(const std::string& detalhe);

    const fw::TnConfig& config_;
    fw::Conexao& con_;
    fw::TnControleMensagem& mensagens_;
    TVornRestRequestIntegracaoEqualsCredenciamento cliente_;
    std::vector<EmpresaEquals> empresas_;
    const TVornJsonCredenciamento* dados_ = nullptr;
    ListaCodigoEquals* lstCodigoEquals_ = nullptr;
    std::vector<TDadosEquals>* lstDadosEquals_ = nullptr;
    int codigoEmpresa_ = 0;
    int codigoEstab_ = 0;
    std::int64_t codigoEquals_ = 0;
    std::int64_t persoId_ = 0;
    int no_ = 0;
};

class TVornIntegracaoEqualsEnvCred : public TVornIntegracaoEqualsCredenciamento {
public:
    using TVornIntegracaoEqualsCredenciamento::TVornIntegracaoEqualsCredenciamento;

protected:
    std::string GerarJson() const override;
};

std::unique_ptr<IVornInterfaceIntegracaoEquals>
NovaIntegracaoEqualsEnvCred(const fw::TnConfig& config, fw::Conexao& con, fw::TnControleMensagem& mensagens);

} // namespace vorn
