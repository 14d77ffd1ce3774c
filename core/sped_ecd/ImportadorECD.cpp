#include "core/sped_ecd/ImportadorECD.h"

#include "core/sped_ecd/ContagemArquivoECD.h"
#include "core/sped_ecd/VornImpECDReg0000.h"
#include "core/sped_ecd/VornImpECDRegI050.h"
#include "core/sped_ecd/VornImpECDRegI075.h"
#include "core/sped_ecd/VornImpECDRegI100.h"
#include "core/sped_ecd/VornImpECDRegI150.h"
#include "core/sped_ecd/VornImpECDRegI200.h"
#include "framework/base/Arquivos.h"
#include "framework/base/Codificacao.h"
#include "framework/base/Erros.h"
#include "framework/dm/TImporterFile.h"
#include "framework/dm/TnFraProgresso.h"
#include "framework/messages/ControleMensagem.h"
#include "framework/messages/Excecoes.h"

#include <filesystem>

namespace vorn::ecd {

std::unique_ptr<TVornImpECDReg0000> TVornECDFactory::CriarReg0000(fw::TImporterFile& importerFile,
                                                                  TnConfigImpECD& config) {
    return std::make_unique<TVornImpECDReg0000>(importerFile, config);
}

TImportadorECD::TImportadorECD(TnConfigImpECD& config, Gravador gravador)
    : FConfigImpECD(config), gravador_(std::move(gravador)) {}

void TImportadorECD::GravarObjetos() {
    if (FConfigImpECD.NaoGravarObjetos) return;
    if (FConfigImpECD.progresso) FConfigImpECD.progresso->MostrarTexto("Gravando dados...");
    if (gravador_) gravador_(fabrica_.Objetos());
    fabrica_.LimparListaLctos();
}

void TImportadorECD::Importar() {
    struct LimparAoSair {
        TImportadorECD& leitor;
        ~LimparAoSair() { leitor.LimparGanchos(); }
    } limpar{*this};

    // A line reported and passed over keeps the run from being confirmed.
    const auto errosAntes =
        FConfigImpECD.mensagens ? FConfigImpECD.mensagens->Quantidade(fw::TipoMensagem::Erro) : 0;
    const std::filesystem::path arquivo(FConfigImpECD.Arquivo);
    fw::TImporterFile motor;
    motor.SetDiretorio(arquivo.parent_path());
    motor.SetNomeArquivo(arquivo.filename().string());
    motor.SetProgresso(FConfigImpECD.progresso);
    motor.SetSeparador('|');
    if (std::filesystem::exists(arquivo))
        motor.SetCodificacao(fw::ArquivoEhUtf8Valido(arquivo) ? fw::Codificacao::Utf8
                                                              : fw::Codificacao::Cp1252);
    motor.SetOnErro([this](fw::TImporterFile& m) { TratarErro(m); });

    // A file whose counts disagree is cut or altered: refused before any line of it is taken.
    if (std::filesystem::exists(arquivo)) {
        try {
            ConferirContagensArquivoECD(arquivo);
        } catch (...) {
            TratarErro(motor);
        }
    }
    fabrica_.LimparListaLctos();
    FConfigImpECD.fabrica = &fabrica_;
    FConfigImpECD.BlocoZeroConferido = false;
    FConfigImpECD.GravarObjetos = [this] { GravarObjetos(); };

    const auto bloco0 = TVornECDFactory::CriarReg0000(motor, FConfigImpECD);
    const auto contas = std::make_unique<TVornImpECDRegI050>(motor, FConfigImpECD);
    std::unique_ptr<TVornImpECDRegI075> historicos;
    std::unique_ptr<TVornImpECDRegI100> centros;
    std::unique_ptr<TVornImpECDRegI150> saldos;
    std::unique_ptr<TVornImpECDRegI200> lancamentos;
    if (!FConfigImpECD.SomenteRegistroI050) {
        historicos = std::make_unique<TVornImpECDRegI075>(motor, FConfigImpECD);
        centros = std::make_unique<TVornImpECDRegI100>(motor, FConfigImpECD);
        saldos = std::make_unique<TVornImpECDRegI150>(motor, FConfigImpECD);
        if (FConfigImpECD.ImportarLancamentos == TTipoImpLancamentoECD::tecdIndividual)
            lancamentos = std::make_unique<TVornImpECDRegI200>(motor, FConfigImpECD);
    }
    motor.Execute();
    if (lancamentos) {
        try {
            lancamentos->ConferirPartidas();
        } catch (...) {
            TratarErro(motor);
        }
    }
    if (!bloco0->BlocoZeroEncerrado()) {
        try {
            throw fw::ENError("O arquivo não tem o registro 0990 (encerramento do bloco 0): não é um arquivo "
                              "ECD completo.");
        } catch (...) {
            TratarErro(motor);
        }
    }

    try {
        GravarObjetos();
        if (aoConcluir_ && !FConfigImpECD.NaoGravarObjetos) aoConcluir_();
    } catch (...) {
        TratarErro(motor);
    }
    if (FConfigImpECD.mensagens && FConfigImpECD.mensagens->Quantidade(fw::TipoMensagem::Erro) > errosAntes) {
        FConfigImpECD.mensagens->AddInformacao("Ocorreram erros e alguns registros foram cancelados. " +
                                               ArquivoParaMensagem());
        throw fw::ENError("Ocorreram erros e alguns registros foram cancelados.");
    }
    if (FConfigImpECD.progresso) FConfigImpECD.progresso->MostrarTexto("Finalizando gravação, aguarde...");
    if (FConfigImpECD.mensagens)
        FConfigImpECD.mensagens->AddConfirmacao("Arquivo processado com sucesso! " + ArquivoParaMensagem());
}

// The file as the user knows it: never a folder of the server.
std::string TImportadorECD::ArquivoParaMensagem() const {
    return fw::CaminhoParaUsuario(FConfigImpECD.Arquivo);
}

// A line's error ends the run: what the processors could not take stays out, and the run says so.
void TImportadorECD::TratarErro(fw::TImporterFile&) {
    try {
        throw;
    } catch (const fw::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        if (FConfigImpECD.mensagens) {
            FConfigImpECD.mensagens->AddErro(std::string(e.what()) + " - " + ArquivoParaMensagem());
            FConfigImpECD.mensagens->AddInformacao("Ocorreram erros e alguns registros foram cancelados. " +
                                                   ArquivoParaMensagem());
        }
        throw fw::ENError(e.what());
    }
}

void TImportadorECD::LimparGanchos() {
    FConfigImpECD.ProcessarI050 = nullptr;
    FConfigImpECD.ProcessarI100 = nullptr;
    FConfigImpECD.ProcessarI075 = nullptr;
    FConfigImpECD.GravarObjetos = nullptr;
    FConfigImpECD.fabrica = nullptr;
}

} // namespace vorn::ecd
