#include "tests/support/DemoCompletaTeste.h"

#include "framework/base/Arquivos.h"
#include "framework/db/DepoisConverter.h"
#include "framework/dm/DemoModulos.h"
#include "framework/session/tests/ApoioSessao.h"
#include "framework/siblings/DemoIrmaos.h"
#include "tests/support/PastaTemporaria.h"

#include <filesystem>
#include <fmt/format.h>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>

namespace fw::teste {

namespace {

// The folder of each complete preparation's files, by the preparation's name, for the process.
class ArquivosDemoCompleta {
public:
    static ArquivosDemoCompleta& Instancia() {
        static ArquivosDemoCompleta arquivos;
        return arquivos;
    }

    std::filesystem::path Pasta(const std::string& nome) {
        std::lock_guard trava(mutex_);
        auto& pasta = pastas_[nome];
        if (!pasta) pasta = std::make_unique<PastaTemporaria>();
        return pasta->Caminho();
    }

private:
    ArquivosDemoCompleta() = default;

    std::mutex mutex_;
    std::map<std::string, std::unique_ptr<PastaTemporaria>> pastas_;
};

} // namespace

PreparoBanco PreparoDemoCompleta(std::int64_t lancamentos, PreparoBanco depois) {
    auto nome = fmt::format("demo-completa-{}", lancamentos);
    if (!depois.nome.empty()) nome += "+" + depois.nome;
    auto preencher = [nome, lancamentos, depois = std::move(depois.preencher)](Conexao& con) {
        const auto pasta = ArquivosDemoCompleta::Instancia().Pasta(nome);
        // Fillers that read the data folder itself find the preparation's.
        PastaDadosTeste dados(pasta);
        ExecutarDepoisConverter(con);
        PreencherDemoIrmaos(con);
        std::ostringstream saida;
        PreencherDemosModulos(con, {.lancamentos = lancamentos, .pastaDados = pasta}, saida);
        if (depois) depois(con);
    };
    return {std::move(nome), std::move(preencher)};
}

BancoDemoTeste::BancoDemoTeste(const PreparoBanco& preparo) : BancoTeste(comEsquema, preparo) {
    std::filesystem::copy(ArquivosDemoCompleta::Instancia().Pasta(preparo.nome), PegarPastaDados(),
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing);
}

} // namespace fw::teste
