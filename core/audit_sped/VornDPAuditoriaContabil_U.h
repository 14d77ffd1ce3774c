#pragma once
// The accounting audit: runs the checks whose codes (1 to 30) are listed in pAuditoria over one company's
// entries, in a window of entry dates or of typing moments, and gathers their findings in cdsAuditoria:
// a heading row per check (Titulo 1) followed by its detail rows (Titulo 2). Each code reaches its check
// through FabricaChecagemAuditoria; a run with no check marked, or naming a code no check is registered
// for, is refused before anything runs.

#include "framework/base/Data.h"
#include "framework/dm/TnDMPowerParamTab.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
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

// What a finding's screen is: a register opened on the rows its filters select, or a process whose
// parameters the filters fill by alias.
enum class TipoTelaAuditoria { Cadastro = 0, Processo = 1 };

// The heading row a check puts before the first finding of one of its groups.
struct TituloAuditoria {
    std::string movimento;
    std::string descricao;
    std::int64_t chaveLcto = 0;
    std::int64_t contaContabil = 0;
};

// One finding, as a check reports it. A check that gives no heading of its own gets one, under its title,
// before its first finding; the audit sorts the rows.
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
    // The group the finding sorts under; the check's code when not given.
    std::optional<int> indice;
    // The group's heading, written before this finding.
    std::optional<TituloAuditoria> titulo;
    // The class of the screen that fixes the fault, how it opens and the values that bring the faulty
    // record up (field names of a register, parameter aliases of a process).
    std::string dataModule;
    std::vector<std::pair<std::string, std::string>> filtros;
    TipoTelaAuditoria tipoTela = TipoTelaAuditoria::Cadastro;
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
    // Puts another check under a code and gives back the one it replaces (empty when none): tests.
    static Criador Trocar(int codigo, Criador criador);
    // nullptr when no check has the code.
    static std::unique_ptr<IChecagemAuditoria> Criar(int codigo);
};

class TVornDPAuditoriaContabil : public fw::TnDMPowerParamTab {
public:
    explicit TVornDPAuditoriaContabil(fw::Sessao& s);

    std::string PegarVerificaSelecao() const override;

    // The codes pAuditoria lists that a run takes: 1 to 30, in the order given, each once.
    static std::vector<int> CodigosAuditoria(const std::string& texto);

    // Opens the screen that fixes the current finding, on the record it names; a heading row, or a
    // finding that names no screen, opens nothing.
    void AbrirAchado();
    // Renames the current finding's account after its person.
    void AtualizarDescrPlanoEspec();

protected:
    void DepoisConfigurar() override;
    // Refuses a run with no check marked, or one naming a code no check has.
    void ValidarDado() override;
    void ExecutarProcesso() override;

private:
    ContextoAuditoria LerContexto();
    void AcrescentarAchados(fw::TnClientDataSet& ds, int indice, const IChecagemAuditoria& checagem,
                            const std::vector<AchadoAuditoria>& achados);
    void AbrirCadastroAchado(const std::string& classe, const std::string& filtros);
    void AbrirProcessoAchado(const std::string& classe, const std::string& filtros);
    void ArrumarContaDuplicada(fw::TnClientDataSet& ds);
    int codigoEmpresaExecutado_ = 0;
};

} // namespace vorn
